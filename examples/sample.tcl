# A small wired network for the bundled sample trace: a dumbbell of six nodes with one TCP
# (FTP) flow and one CBR (UDP) flow sharing a slow bottleneck, so the trace has enqueues,
# dequeues, receptions and drops.
#
#   n0 \                / n4
#       n2 ---------- n3
#   n1 /                \ n5
#
# Run: ns sample.tcl   (writes sample.tr)
set ns [new Simulator]
set tf [open sample.tr w]
$ns trace-all $tf

for {set i 0} {$i < 6} {incr i} { set n($i) [$ns node] }
$ns duplex-link $n(0) $n(2) 2Mb 10ms DropTail
$ns duplex-link $n(1) $n(2) 2Mb 10ms DropTail
$ns duplex-link $n(2) $n(3) 0.5Mb 20ms DropTail
$ns duplex-link $n(3) $n(4) 2Mb 10ms DropTail
$ns duplex-link $n(3) $n(5) 2Mb 10ms DropTail
$ns queue-limit $n(2) $n(3) 8

set tcp [new Agent/TCP]
$tcp set class_ 1
$tcp set fid_ 1
set sink [new Agent/TCPSink]
$ns attach-agent $n(0) $tcp
$ns attach-agent $n(4) $sink
$ns connect $tcp $sink
set ftp [new Application/FTP]
$ftp attach-agent $tcp

set udp [new Agent/UDP]
$udp set fid_ 2
set null [new Agent/Null]
$ns attach-agent $n(1) $udp
$ns attach-agent $n(5) $null
$ns connect $udp $null
set cbr [new Application/Traffic/CBR]
$cbr set packetSize_ 500
$cbr set interval_ 0.01
$cbr attach-agent $udp

$ns at 0.1 "$cbr start"
$ns at 0.5 "$ftp start"
$ns at 4.0 "$ftp stop"
$ns at 4.5 "$cbr stop"
$ns at 5.0 "finish"
proc finish {} {
    global ns tf
    $ns flush-trace
    close $tf
    exit 0
}
$ns run
