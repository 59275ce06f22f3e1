#pragma once
// The graph framework as the graph commands use it: the description and the graph list
// (czyopis), drawing (rysuj, rysuj3d, wykrespusty), finishing (plot_info, finish3d, xylabel),
// the graph files (zapisz_wykres) and the image (zapisz_wykres_jpg), the redraw. Every
// function takes the shared state and the graph window's record.
//
// Graph commands do not call these in sequence themselves: the command frames of graphs/
// (run2D, run3D in graphs/frame.h) run the sequence, with the mode flags, the same-graph
// test, the empty graph and the image step on every path; a command gives a row of its
// family's table and a computation (docs/families.md).
#include "graph/description.h"
#include "graph/draw.h"
#include "graph/export.h"
#include "graph/files.h"
#include "graph/matrix.h"
#include "graph/redraw.h"
