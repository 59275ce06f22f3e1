# A mobile ad hoc network for the load benchmark: 40 nodes on a 8 x 5 grid, 150 m apart,
# AODV routing, ten CBR flows across the grid, a few nodes wandering, the new trace format
# with agent, router and MAC rows. Usage: ns manet.tcl OUT STOP
set opt(out)  [lindex $argv 0]
set opt(stop) [lindex $argv 1]
set opt(nn)   40

set ns_ [new Simulator]
$ns_ use-newtrace
set tracefd [open $opt(out) w]
$ns_ trace-all $tracefd
set topo [new Topography]
$topo load_flatgrid 1300 800
create-god $opt(nn)

$ns_ node-config -adhocRouting AODV -llType LL -macType Mac/802_11 \
    -ifqType Queue/DropTail/PriQueue -ifqLen 50 -antType Antenna/OmniAntenna \
    -propType Propagation/TwoRayGround -phyType Phy/WirelessPhy \
    -channelType Channel/WirelessChannel -topoInstance $topo \
    -agentTrace ON -routerTrace ON -macTrace ON -movementTrace OFF

for {set i 0} {$i < $opt(nn)} {incr i} {
    set node_($i) [$ns_ node]
    $node_($i) random-motion 0
    $node_($i) set X_ [expr 50.0 + 150.0 * ($i % 8)]
    $node_($i) set Y_ [expr 50.0 + 150.0 * ($i / 8)]
    $node_($i) set Z_ 0.0
}
foreach {n x y} {5 900.0 700.0  17 100.0 600.0  22 1200.0 100.0  30 600.0 300.0} {
    $ns_ at 5.0 "$node_($n) setdest $x $y 5.0"
}

foreach {s d} {0 39  7 32  8 23  15 24  1 38  6 33  16 31  9 30  2 37  5 34} {
    set udp [new Agent/UDP]
    $ns_ attach-agent $node_($s) $udp
    set null [new Agent/Null]
    $ns_ attach-agent $node_($d) $null
    $ns_ connect $udp $null
    set cbr [new Application/Traffic/CBR]
    $cbr set packetSize_ 512
    $cbr set interval_ 0.05
    $cbr attach-agent $udp
    $ns_ at [expr 1.0 + 0.1 * $s] "$cbr start"
}

for {set i 0} {$i < $opt(nn)} {incr i} {
    $ns_ at $opt(stop) "$node_($i) reset"
}
$ns_ at $opt(stop) "$ns_ flush-trace; close $tracefd"
$ns_ at [expr $opt(stop) + 0.01] "$ns_ halt"
$ns_ run
