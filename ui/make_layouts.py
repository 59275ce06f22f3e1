#!/usr/bin/env python3
"""Writes zelkorn.ui, graphs.ui and stats.ui (Qt Designer format) from the tables below.

Run it from this folder after changing a table: python3 make_layouts.py
Every control carries its tag as objectName; a control that reacts to the user carries the
name of its callback in the dynamic property "callback". The graph commands' menu items are
not here: the program builds them from menus.tsv at start.
"""
from xml.sax.saxutils import escape


def prop(name, inner, stdset=True):
    s = '' if stdset else ' stdset="0"'
    return f'<property name="{name}"{s}>{inner}</property>'


def string(text):
    return f'<string>{escape(text)}</string>'


SIZE_EXPANDING = ('<sizepolicy hsizetype="Expanding" vsizetype="Expanding">'
                  '<horstretch>1</horstretch><verstretch>1</verstretch></sizepolicy>')


def rect(x, y, w, h):
    return f'<rect><x>{x}</x><y>{y}</y><width>{w}</width><height>{h}</height></rect>'


def boolean(v):
    return f'<bool>{"true" if v else "false"}</bool>'


def widget(cls, tag, geo, text=None, callback=None, enabled=True, visible=True, extra=''):
    p = [prop('geometry', rect(*geo))]
    if text is not None:
        p.append(prop('text', string(text)))
    if not enabled:
        p.append(prop('enabled', boolean(False)))
    if not visible:
        p.append(prop('visible', boolean(False)))
    if callback:
        p.append(prop('callback', string(callback), stdset=False))
    return f'<widget class="{cls}" name="{tag}">{"".join(p)}{extra}</widget>'


def action(tag, label, callback, checkable=False, enabled=True):
    p = [prop('text', string(label))]
    if checkable:
        p.append(prop('checkable', boolean(True)))
        p.append(prop('checked', boolean(False)))
    if not enabled:
        p.append(prop('enabled', boolean(False)))
    p.append(prop('callback', string(callback), stdset=False))
    return f'<action name="{tag}">{"".join(p)}</action>'


def menu(tag, title, items, enabled=True):
    adds = ''.join(f'<addaction name="{t}"/>' for t in items)
    en = '' if enabled else prop('enabled', boolean(False))
    return f'<widget class="QMenu" name="{tag}">{prop("title", string(title))}{en}{adds}</widget>'


def window(title, size, widgets, menus, actions):
    w, h = size
    menubar = (f'<widget class="QMenuBar" name="menubar">{prop("geometry", rect(0, 0, w, 22))}'
               + ''.join(m for m in menus)
               + ''.join(f'<addaction name="{tag}"/>' for tag in [m.split('name="')[1].split('"')[0] for m in menus])
               + '</widget>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<ui version="4.0">\n<class>figure1</class>\n'
            f'<widget class="QMainWindow" name="figure1">{prop("geometry", rect(0, 0, w, h))}'
            f'{prop("windowTitle", string(title))}'
            f'<widget class="QWidget" name="centralwidget">{"".join(widgets)}</widget>'
            f'{menubar}{"".join(actions)}</widget>\n<resources/>\n<connections/>\n</ui>\n')


def write(name, text):
    # one element per line keeps diffs readable
    with open(name, 'w', encoding='utf-8') as f:
        f.write(text.replace('><widget', '>\n<widget').replace('><action', '>\n<action'))


# ---------------------------------------------------------------- main window
def main_window():
    W = []
    cap = lambda tag, geo, text: W.append(widget('QLabel', tag, geo, text))
    W.append(widget('QLabel', 'nazwa_pliku', (10, 8, 740, 20), '', visible=False))
    cap('aktwezcap', (10, 36, 110, 22), 'Current node')
    W.append(widget('QLineEdit', 'aktwez', (125, 36, 70, 22), '', 'edit4_Callback', enabled=False))
    W.append(widget('QLabel', 'nodran', (200, 36, 90, 22), '', visible=False))
    cap('startwezcap', (10, 64, 110, 22), 'Start node')
    W.append(widget('QLineEdit', 'startwez', (125, 64, 70, 22), '', 'startwez_Callback', enabled=False))
    W.append(widget('QCheckBox', 'startcheck', (200, 64, 150, 22), 'Start node filter', 'startcheck_Callback'))
    W.append(widget('QPushButton', 'zamien', (355, 50, 110, 26), 'Swap nodes', 'zamien_Callback', enabled=False))
    W.append(widget('QCheckBox', 'pakcheck', (10, 100, 200, 22), 'Packet type filter', 'pakcheck_Callback'))
    W.append(widget('QListWidget', 'listapak', (10, 124, 200, 150), None, 'listapak_Callback', enabled=False))
    W.append(widget('QCheckBox', 'psizetxt', (220, 100, 150, 22), 'Packet size filter', 'psizetxt_Callback'))
    W.append(widget('QListWidget', 'psize', (220, 124, 130, 150), None, 'psize_Callback', enabled=False))
    W.append(widget('QPushButton', 'selsizebut', (220, 278, 130, 26), 'Select all sizes', 'selsizebut_Callback',
                    enabled=False))
    cap('starttimecap', (370, 100, 150, 22), 'Start time [s]')
    W.append(widget('QLineEdit', 'starttime', (525, 100, 90, 22), '', 'starttime_Callback'))
    W.append(widget('QLabel', 'czasmin', (620, 100, 130, 22), ''))
    cap('endtimecap', (370, 128, 150, 22), 'End time [s]')
    W.append(widget('QLineEdit', 'endtime', (525, 128, 90, 22), '', 'endtime_Callback'))
    W.append(widget('QLabel', 'czasmax', (620, 128, 130, 22), ''))
    cap('bandintervalcap', (370, 164, 150, 22), 'Throughput interval [s]')
    W.append(widget('QLineEdit', 'bandinterval', (525, 164, 90, 22), '', 'bandinterval_Callback', enabled=False))
    cap('numdelintcap', (370, 192, 150, 22), 'Histogram bins')
    W.append(widget('QLineEdit', 'numdelint', (525, 192, 90, 22), '', 'numdelint_Callback'))
    cap('histintervalscap', (370, 220, 150, 22), 'Histogram bin edges')
    W.append(widget('QLineEdit', 'histintervals', (525, 220, 225, 22), '', 'histintervals_Callback'))
    cap('flowidcap', (370, 256, 150, 22), 'Flow id')
    W.append(widget('QLineEdit', 'flowid', (525, 256, 90, 22), '', 'flowid_Callback', enabled=False))
    W.append(widget('QLabel', 'fidtxt', (620, 256, 130, 22), '', visible=False))
    cap('stracelevelcap', (10, 320, 150, 22), 'Source trace level')
    W.append(widget('QComboBox', 'stracelevel', (165, 320, 90, 22), None, 'stracelevel_Callback', enabled=False))
    cap('dtracelevelcap', (10, 348, 150, 22), 'Destination trace level')
    W.append(widget('QComboBox', 'dtracelevel', (165, 348, 90, 22), None, 'dtracelevel_Callback', enabled=False))
    cap('sentpktcap', (290, 320, 150, 22), 'RTT data packet type')
    W.append(widget('QComboBox', 'sentpkt', (445, 320, 150, 22), None, 'sentpkt_Callback', enabled=False))
    cap('ackpktcap', (290, 348, 150, 22), 'RTT ACK packet type')
    W.append(widget('QComboBox', 'ackpkt', (445, 348, 150, 22), None, 'ackpkt_Callback', enabled=False))
    actions = [
        action('otworz', 'Open trace', 'otworz_plik'),
        action('zapisz', 'Save parsed trace', 'zapisz_plik', enabled=False),
        action('timeint', 'Time interval', 'timeint', checkable=True),
        action('directcon', 'Direct connection', 'directcon', checkable=True),
        action('flowidoption', 'Flow id filter', 'flowidoption', checkable=True),
        action('liczpakietraz', 'Count each packet once', 'liczpakietraz', checkable=True),
        action('turbo', 'Turbo mode', 'turbo_Callback', checkable=True),
    ]
    # menu titles carry their mnemonics (Alt+F opens the File menu); item labels do not: a
    # graph description begins with its item's label
    menus = [menu('plik', '&File', ['otworz', 'zapisz']),
             menu('opcje', '&Options', ['timeint', 'directcon', 'flowidoption', 'liczpakietraz', 'turbo'])]
    write('zelkorn.ui', window('zelkorn', (760, 420), W, menus, actions))


# ---------------------------------------------------------------- graph window
def graph_window():
    # the drawing area grows with the window; below it the label boxes, two to a row, share
    # the window's width (axis labels and titles are long texts)
    cells = []
    for k, (tag, text) in enumerate([('xlabel', 'x label'), ('ylabel', 'y label'), ('zlabel', 'z label'),
                                      ('tytul', 'Title')]):
        r, c = divmod(k, 2)
        cells.append(f'<item row="{r}" column="{2 * c}">{widget("QLabel", tag + "txt", (0, 0, 50, 22), text)}</item>')
        cells.append(f'<item row="{r}" column="{2 * c + 1}">'
                     f'{widget("QLineEdit", tag, (0, 0, 138, 22), "", tag + "_Callback")}</item>')
    grid = '<layout class="QGridLayout" name="qt_label_grid" columnstretch="0,1,0,1">' + ''.join(cells) + '</layout>'
    W = ['<layout class="QVBoxLayout" name="qt_graph_layout">'
         f'<item>{widget("QWidget", "axes1", (0, 0, 780, 480), extra=prop("sizePolicy", SIZE_EXPANDING))}</item>'
         f'<item>{grid}</item></layout>']
    file_items = [('laduj_wyk', 'Load graph from file', False), ('nagraj_jpeg', 'Save graph as JPEG image', False),
                  ('nagraj_tiff', 'Save graph as TIFF image', False), ('kopiuj_do_clip', 'Copy graph to clipboard', False),
                  ('zapisuj_wyk', 'Save graph data files', True), ('zapisz_stat_wyk', 'Save graph statistics files', True)]
    option_items = [('nwykresy', 'Several graphs'), ('autozmwyk', 'Automatic redraw'),
                    ('usehistint', 'Use histogram bin edges'), ('markgraph', 'Mark graph points'),
                    ('addminorgrid', 'Minor grid'), ('addmajorgrid', 'Major grid'), ('zoomon', 'Zoom'),
                    ('legenda', 'Legend'), ('logscalex', 'Logarithmic x axis'), ('logscaley', 'Logarithmic y axis'),
                    ('logscalez', 'Logarithmic z axis')]
    actions = [action(t, l, t, checkable=c) for t, l, c in file_items]
    actions += [action(t, l, t, checkable=True) for t, l in option_items]
    menus = [menu('gplik', '&Graph file', [t for t, _, _ in file_items]),
             menu('gopcje', 'Graph &options', [t for t, _ in option_items]),
             menu('wykresy2d', '&2-D graphs', []), menu('wykresy3d', '&3-D graphs', []),
             menu('histograms', '&Distributions', [])]
    # as wide as a 1600-pixel screen leaves beside the main window
    write('graphs.ui', window('Graphs', (840, 560), W, menus, actions))


# ---------------------------------------------------------------- statistics window
# (frame, toggle tag, toggle label, toggle command, title control, title, [(label tag, text, value tag)])
PANELS = [
    ('frame1', 'syminfo', 'Simulation information', 'sym_info', 'text47', 'SIMULATION INFORMATION', [
        ('text1', 'Simulation time [s]:', 'tmax'), ('text2', 'Number of nodes:', 'lnod'),
        ('text3', 'Number of sending nodes:', 'lnad'), ('text4', 'Number of receiving nodes:', 'lodb'),
        ('nofgp', 'Generated packets:', 'lpakg'), ('text5', 'Sent packets:', 'lpak'),
        ('nofp', 'Forwarded packets:', 'lpakf'), ('text9', 'Dropped packets:', 'lpakd'),
        ('nolp', 'Lost packets:', 'lpakl'), ('text10', 'Minimal packet size [bytes]:', 'minpak'),
        ('text11', 'Maximal packet size [bytes]:', 'maxpak'), ('text12', 'Mean packet size [bytes]:', 'srpak'),
        ('text49', 'Sent bytes:', 'bajts'), ('nofb', 'Forwarded bytes:', 'bajtf'),
        ('slob', 'Dropped bytes:', 'bajtd'), ('wop', 'Nodes dropping packets:', 'wezlyd')]),
    ('frame2', 'wezinfo', 'Node information', 'wez_info', 'text39', 'NODE INFORMATION', [
        ('aktnogp', 'Generated packets:', 'aktlpakg'), ('text32', 'Sent packets:', 'aktlpak'),
        ('aktnofp', 'Forwarded packets:', 'aktlpakf'), ('text33', 'Received packets:', 'aktlpakr'),
        ('text36', 'Dropped packets:', 'aktlpakd'), ('aktnolp', 'Lost packets:', 'aktlpakl'),
        ('text37', 'Sent bytes:', 'aktbajts'), ('aktnofb', 'Forwarded bytes:', 'aktbajtf'),
        ('text38', 'Received bytes:', 'aktbajtr'), ('lob', 'Dropped bytes:', 'aktbajtd'),
        ('text54', 'Minimal packet size [bytes]:', 'aktminpak'),
        ('text55', 'Maximal packet size [bytes]:', 'aktmaxpak'),
        ('text56', 'Mean packet size [bytes]:', 'aktsrpak')]),
    ('frame3', 'simdelays', 'Network delays', 'sym_delay_txt', 'sd', 'NETWORK END TO END DELAYS', [
        ('mind', 'Minimal delay [s] (source,destination,id):', 'mindinfo'),
        ('maxd', 'Maximal delay [s] (source,destination,id):', 'maxdinfo'),
        ('avgd', 'Mean delay [s]:', 'avgdinfo')]),
    ('frame4', 'nodedelays', 'Node pair delays', 'wez_delay_txt', 'dbcao', 'END TO END DELAYS BETWEEN NODES', [
        ('aktmind', 'Minimal delay [s] (id):', 'aktmindinfo'), ('aktmaxd', 'Maximal delay [s] (id):', 'aktmaxdinfo'),
        ('aktavgd', 'Mean delay [s]:', 'aktavgdinfo')]),
    ('frame5', 'hopnetnr', 'Network hop counts', 'hopnet_nr_txt', 'avgnettext', 'NETWORK HOP COUNTS', [
        ('avgnethoprtxt', 'Mean number of intermediate receiving nodes:', 'avgnethopr'),
        ('avgnethopftxt', 'Mean number of intermediate forwarding nodes:', 'avgnethopf')]),
    ('frame6', 'hopnr', 'Node pair hop counts', 'hop_nr_txt', 'avgtext', 'HOP COUNTS BETWEEN NODES', [
        ('avghoprtxt', 'Mean number of intermediate receiving nodes:', 'avghopr'),
        ('avghopftxt', 'Mean number of intermediate forwarding nodes:', 'avghopf')]),
    ('frame7', 'netproc', 'Network processing times', 'procnet_txt', 'netproctxt', 'NETWORK PROCESSING TIMES', [
        ('minprocnettxt', 'Minimal processing time [s] (node,id):', 'minprocnet'),
        ('maxprocnettxt', 'Maximal processing time [s] (node,id):', 'maxprocnet'),
        ('avgprocnettxt', 'Mean processing time [s]:', 'avgprocnet')]),
    ('frame8', 'proc', 'Node processing times', 'proc_txt', 'proctxt', 'NODE PROCESSING TIMES', [
        ('minproctxt', 'Minimal processing time [s] (id):', 'minproc'),
        ('maxproctxt', 'Maximal processing time [s] (id):', 'maxproc'),
        ('avgproctxt', 'Mean processing time [s]:', 'avgproc')]),
    ('frame9', 'net_rtt', 'Network round trip times', 'net_rtt_txt', 'rtttxt', 'NETWORK ROUND TRIP TIMES', [
        ('minrtttxt', 'Minimal RTT [s] (source,destination,id):', 'minrtt'),
        ('maxrtttxt', 'Maximal RTT [s] (source,destination,id):', 'maxrtt'),
        ('avgrtttxt', 'Mean RTT [s]:', 'avgrtt')]),
    ('frame10', 'wez_rtt', 'Node pair round trip times', 'wez_rtt_txt', 'aktrtttxt', 'ROUND TRIP TIMES BETWEEN NODES', [
        ('aktminrtttxt', 'Minimal RTT [s] (id):', 'aktminrtt'), ('aktmaxrtttxt', 'Maximal RTT [s] (id):', 'aktmaxrtt'),
        ('aktavgrtttxt', 'Mean RTT [s]:', 'aktavgrtt')]),
]


PANEL_WIDTH, LABEL_WIDTH, LINE = 510, 310, 18
MARGIN, GAP = 10, 10


def panel_height(fields):
    return 26 + LINE * len(fields) + 8


def first_fit(heights, column_height):
    """The number of columns when each panel goes into the first column with room for it
    (the program arranges the panels on show the same way, app/panel_columns.cpp)."""
    columns = []
    for h in heights:
        for k, used in enumerate(columns):
            if used + GAP + h <= column_height:
                columns[k] = used + GAP + h
                break
        else:
            columns.append(h)
    return len(columns)


def stats_window():
    # Each panel is a frame holding its title, labels and values; the program places the
    # frames on show in columns (hidden ones take no room). The window asks for three
    # columns, as low as all ten panels allow.
    W, actions, heights = [], [], []
    for frame, toggle, label, command, title_tag, title, fields in PANELS:
        h = panel_height(fields)
        heights.append(h)
        inner = [widget('QLabel', title_tag, (8, 4, PANEL_WIDTH - 16, LINE), title, visible=False)]
        for k, (ltag, text, vtag) in enumerate(fields):
            y = 24 + k * LINE
            inner.append(widget('QLabel', ltag, (8, y, LABEL_WIDTH, LINE), text, visible=False))
            inner.append(widget('QLabel', vtag, (18 + LABEL_WIDTH, y, PANEL_WIDTH - 26 - LABEL_WIDTH, LINE), '',
                                visible=False))
        W.append(widget('QFrame', frame, (MARGIN, MARGIN, PANEL_WIDTH, h), visible=False,
                        extra=prop('frameShape', '<enum>QFrame::Box</enum>') + ''.join(inner)))
        actions.append(action(toggle, label, command, checkable=True))
    column_height = max(heights)
    while first_fit(heights, column_height) > 3:
        column_height += 1
    actions.append(action('zapisuj_info', 'Save information files', 'zapisuj_info', checkable=True))
    actions.append(action('autozminf', 'Automatic information refresh', 'autozminf', checkable=True))
    menus = [menu('info', '&Information panels', [a.split('name="')[1].split('"')[0] for a in actions])]
    size = (2 * MARGIN + 3 * PANEL_WIDTH + 2 * GAP, 22 + 2 * MARGIN + column_height)
    write('stats.ui', window('Network information', size, W, menus, actions))


if __name__ == '__main__':
    main_window()
    graph_window()
    stats_window()
