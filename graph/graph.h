#pragma once
// The graph framework as the graph commands use it. Every function takes the shared state
// (SharedState&, shared() in the program) and the graph window's record (handles).
//
// A 2-D graph command (name(h, event, handles, ...)) runs, in this order:
//
//   s.HIST = 0; s.NET = 0;                       // 1. its mode flags; further flags with
//   ScopedFlag dc(s.DC, 1);                      //    ScopedFlag (reset on every exit path)
//   czyscosie(s);                                // 2. a 3-D graph is cleared away
//   Description d = czyopis(s, Axis::named("time"), h, event);          // 3.
//   if (!d.czy) {                                // 4. not already on show
//       ... select rows, compute x and y ...
//       GraphData dane = GraphData::empty();
//       PlotHandle p;
//       if (nothing selected) p = wykrespusty(s, handles);
//       else {
//           Drawn drawn = rysuj(s, x, y, handles);   // log axes applied: write the drawn values
//           p = drawn.plot;
//           dane = GraphData::points(drawn.x, drawn.y);
//       }
//       zapisz_wykres(s, dane, d.opis, handles);
//       plot_info(s, d.opis, event, p, handles);
//       xylabel("receive event time [sec]", "... at node " + num2str(*s.AKTWEZ), handles);
//   }
//   // 5. the ScopedFlags end here (HIST and NET keep their values)
//   zapisz_wykres_jpg(s, d.opis, handles);       // 6. always last
//
// Graphs per interval pass Axis::perInterval("time", *s.BANDI); a node-pair command sets
// HIST to 3 just around czyopis.
//
// A 3-D graph command:
//
//   s.CZY3D = 1; hold(handles, false);
//   Description d = czyopis(s, Axis::pair("source node", "destination node"), h, event);
//   Matrix sumy = Matrix::zeros(n); ... count ...
//   Matrix drawn = rysuj3d(s, sumy.transposed(), handles);   // row node along x
//   finish3d(d.opis, n, handles);                            // title, ticks 0..n, rotation
//   zapisz_wykres(s, GraphData::matrix(drawn.transposed()), d.opis, handles);
//   xylabel("source node", "destination node", handles);
//   zapisz_wykres_jpg(s, d.opis, handles);
//
// The redraw calls the commands again by tag through registry() with event data
// RedrawEvent{label, slot}: pass `event` on unchanged to czyopis and plot_info.
#include "graph/description.h"
#include "graph/draw.h"
#include "graph/export.h"
#include "graph/files.h"
#include "graph/matrix.h"
#include "graph/redraw.h"
