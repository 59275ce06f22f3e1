# The benchmark trace: a dumbbell of ten flows (five FTP over TCP, five CBR over UDP) sharing
# one bottleneck link whose short queue drops packets. About 40,000 trace lines per simulated
# second; the benchmark runs it for 250 seconds (about 10 million lines, 400 MB).
#
# Run: ns dumbbell.tcl OUTPUT SECONDS
set out [lindex $argv 0]
set stop [lindex $argv 1]
set ns [new Simulator]
set tf [open $out w]
$ns trace-all $tf

set left [$ns node]
set right [$ns node]
$ns duplex-link $left $right 20Mb 10ms DropTail
$ns queue-limit $left $right 30
for {set i 0} {$i < 10} {incr i} {
    set src($i) [$ns node]
    set dst($i) [$ns node]
    $ns duplex-link $src($i) $left 10Mb 2ms DropTail
    $ns duplex-link $right $dst($i) 10Mb 2ms DropTail
}
for {set i 0} {$i < 5} {incr i} {
    set tcp [new Agent/TCP/Reno]
    $tcp set fid_ $i
    $tcp set packetSize_ 1000
    $tcp set window_ 64
    set sink [new Agent/TCPSink]
    $ns attach-agent $src($i) $tcp
    $ns attach-agent $dst($i) $sink
    $ns connect $tcp $sink
    set ftp [new Application/FTP]
    $ftp attach-agent $tcp
    $ns at [expr 0.1 * $i] "$ftp start"
}
for {set i 5} {$i < 10} {incr i} {
    set udp [new Agent/UDP]
    $udp set fid_ $i
    set null [new Agent/Null]
    $ns attach-agent $src($i) $udp
    $ns attach-agent $dst($i) $null
    $ns connect $udp $null
    set cbr [new Application/Traffic/CBR]
    $cbr attach-agent $udp
    $cbr set packetSize_ 500
    $cbr set rate_ 2Mb
    $ns at [expr 0.1 * $i] "$cbr start"
}
$ns at $stop "finish"
proc finish {} {
    global ns tf
    $ns flush-trace
    close $tf
    exit 0
}
$ns run
