#!/usr/bin/env python3
"""Writes the program's report template, data/bppr.fr3.

Run from the repository root: python3 src/print/engine/tools/make_bppr.py
The generated file is committed; the program never runs this script.
"""
import sys

# Units per millimetre as templates store them (96/25.4 to five decimals),
# so 190 mm is written 718.1107.
UNITS_PER_MM = 3.77953
FONT = "ＭＳ ゴシック"
SHIFT_JIS = 128
LEFT, RIGHT, TOP, BOTTOM = 1, 2, 4, 8
# Character heights in 1/96 inch: 12, 14.25 and 18 points.
PT12, PT14, PT18 = 16, 19, 24

# The column grid shared by the header, data and summary bands: (field, from, to).
COLUMNS = [
    ("DT", 0, 24),
    ("KA1H", 24, 36), ("KA1L", 36, 46), ("KA1M", 46, 54),
    ("KA2H", 54, 64), ("KA2L", 64, 74), ("KA2M", 74, 82),
    ("KY1H", 82, 94), ("KY1L", 94, 104), ("KY1M", 104, 112),
    ("KY2H", 112, 122), ("KY2L", 122, 132), ("KY2M", 132, 140),
    ("TG", 140, 150), ("MEM", 150, 190),
]
READINGS = [c for c in COLUMNS if c[0] not in ("DT", "TG", "MEM")]


def column(field):
    return next(c for c in COLUMNS if c[0] == field)


def units(mm):
    text = f"{mm * UNITS_PER_MM:.5f}".rstrip("0").rstrip(".")
    return text or "0"


def escape(text):
    return (text.replace("&", "&amp;").replace('"', "&#34;").replace("<", "&#60;")
            .replace(">", "&#62;").replace("\n", "&#13;&#10;"))


def attributes(pairs):
    return " ".join(f'{k}="{v}"' for k, v in pairs)


def memo(name, left, top, width, height, text, height_px, halign, valign, frame,
         frame_width=1, display=None):
    pairs = [("Name", name), ("Left", units(left)), ("Top", units(top)),
             ("Width", units(width)), ("Height", units(height))]
    if display:
        pairs += [("DisplayFormat.FormatStr", escape(display[1])), ("DisplayFormat.Kind", display[0])]
    pairs += [("Font.Charset", SHIFT_JIS), ("Font.Color", 0), ("Font.Height", -height_px),
              ("Font.Name", FONT), ("Font.Style", 0), ("Frame.Typ", frame)]
    if frame_width != 1:
        pairs.append(("Frame.Width", frame_width))
    if halign != "haLeft":
        pairs.append(("HAlign", halign))
    pairs.append(("Text", escape(text)))
    if valign != "vaTop":
        pairs.append(("VAlign", valign))
    return f"      <TfrxMemoView {attributes(pairs)}/>"


def line(name, x1, y1, x2, y2, width):
    pairs = [("Name", name), ("Left", units(x1)), ("Top", units(y1)),
             ("Width", units(x2 - x1)), ("Height", units(y2 - y1))]
    if width != 1:
        pairs.append(("Frame.Width", width))
    return f"      <TfrxLineView {attributes(pairs)}/>"


def band(element, name, designer_top, height, children, extra=()):
    pairs = [("Name", name), ("Left", "0"), ("Top", units(designer_top)),
             ("Width", units(190)), ("Height", units(height))] + list(extra)
    return [f"    <{element} {attributes(pairs)}>"] + children + [f"    </{element}>"]


def title_band():
    return band("TfrxReportTitle", "ReportTitle1", 5, 8, [
        memo("Memo14", 46, 0, 94, 8, "血圧記録", PT18, "haCenter", "vaBottom", BOTTOM),
    ])


def header_band():
    c = ("haCenter", "vaCenter")
    memos = [
        memo("Memo1", 0, 0, 24, 8, "日  付", PT14, *c, 0),
        memo("Memo2", 24, 0, 58, 8, "朝", PT14, *c, 0),
        memo("Memo3", 82, 0, 58, 8, "夕", PT14, *c, 0),
        memo("Memo4", 140, 0, 10, 15, "体\n重", PT14, *c, 0),
        memo("Memo5", 150, 0, 40, 8, "メ  モ", PT14, *c, 0),
        memo("Memo6", 24, 8, 30, 7, "1 回 目", PT12, "haCenter", "vaBottom", TOP),
        memo("Memo7", 54, 8, 28, 7, "2 回 目", PT14, *c, TOP),
        memo("Memo8", 82, 8, 30, 7, "1 回 目", PT14, *c, TOP),
        memo("Memo9", 112, 8, 28, 7, "2 回 目", PT14, *c, TOP),
        memo("Memo10", 24, 15, 30, 7, "高/低 脈", PT14, *c, TOP),
        memo("Memo11", 54, 15, 28, 7, "高/低 脈", PT14, *c, TOP),
        memo("Memo12", 82, 15, 30, 7, "高/低 脈", PT14, *c, TOP),
        memo("Memo13", 112, 15, 28, 7, "高/低 脈", PT14, *c, TOP),
    ]
    lines = [line("Line7", 0, 0, 190, 0, 2), line("Line10", 0, 22, 190, 22, 2)]
    lines += [line(n, x, 0, x, 22, 2) for n, x in
              [("Line5", 0), ("Line1", 24), ("Line2", 82), ("Line3", 140), ("Line4", 150), ("Line6", 190)]]
    lines += [line("Line8", 54, 8, 54, 22, 1), line("Line9", 112, 8, 112, 22, 1)]
    return band("TfrxPageHeader", "PageHeader1", 18, 22, memos + lines)


# Detail cells: (field, font height, frame sides).
DETAIL = [
    ("DT", PT12, BOTTOM),
    ("KA1H", PT14, RIGHT | BOTTOM), ("KA1L", PT14, RIGHT | BOTTOM), ("KA1M", PT14, RIGHT | BOTTOM),
    ("KA2H", PT12, RIGHT | BOTTOM), ("KA2L", PT12, RIGHT | BOTTOM), ("KA2M", PT12, BOTTOM),
    ("KY1H", PT14, RIGHT | BOTTOM), ("KY1L", PT14, RIGHT | BOTTOM), ("KY1M", PT14, RIGHT | BOTTOM),
    ("KY2H", PT12, RIGHT | BOTTOM), ("KY2L", PT12, RIGHT | BOTTOM), ("KY2M", PT12, BOTTOM),
    ("TG", PT12, BOTTOM), ("MEM", PT12, BOTTOM),
]


def master_band():
    memos = []
    for field, height_px, frame in DETAIL:
        _, x1, x2 = column(field)
        halign = "haLeft" if field == "MEM" else "haCenter"
        display = ("fkDateTime", "mm/dd") if field == "DT" else None
        memos.append(memo(f"frxDBDataset1{field}", x1, 0, x2 - x1, 7, f'[frxDBDataset1."{field}"]',
                          height_px, halign, "vaBottom", frame, display=display))
    lines = [line(n, x, 0, x, 7, 2) for n, x in
             [("Line11", 0), ("Line12", 24), ("Line13", 82), ("Line14", 140), ("Line16", 150), ("Line15", 190)]]
    return band("TfrxMasterData", "MasterData1", 45, 7, memos + lines,
                [("DataSet", "frxDBDsa"), ("DataSetName", "frxDBDataset1")])


# Summary lines: (y, label, label name, label frame, label width, function, first aggregate
# number, weight cell, memo cell, cell frame).
SUMMARY = [
    (0, "平均", "Memo28", RIGHT | BOTTOM, 1, "Avg", 15, "Memo27", None, RIGHT | BOTTOM),
    (7, "最高", "Memo57", LEFT | RIGHT | BOTTOM, 1, "Max", 44, "Memo56", "Memo58", RIGHT | BOTTOM),
    (14, "最低", "Memo42", LEFT | RIGHT, 2, "Min", 29, "Memo41", "Memo43", RIGHT),
]
# Last line: these cells close the grid with width 2.
WIDE_LAST_LINE = {"Memo34", "Memo40", "Memo41", "Memo43"}


def summary_band():
    c = ("haCenter", "vaCenter")
    numeric = ("fkNumeric", "%2.0f")
    cells = []
    for y, label, label_name, label_frame, label_width, function, first, weight, memo_cell, frame in SUMMARY:
        cells.append(memo(label_name, 0, y, 24, 7, label, PT14, *c, label_frame, label_width))
        for i, (field, x1, x2) in enumerate(READINGS):
            name = f"Memo{first + i}"
            width = 2 if name in WIDE_LAST_LINE else 1
            cells.append(memo(name, x1, y, x2 - x1, 7, f'[{function}(<frxDBDataset1."{field}">)]', PT14, *c,
                              frame, width, numeric))
        cells.append(memo(weight, 140, y, 10, 7, "--", PT14, *c, frame, 2 if weight in WIDE_LAST_LINE else 1))
        if memo_cell:
            cells.append(memo(memo_cell, 150, y, 40, 7, "", PT14, *c, frame,
                              2 if memo_cell in WIDE_LAST_LINE else 1))
    return band("TfrxReportSummary", "ReportSummary1", 57, 21, cells,
                [("Frame.Typ", LEFT | RIGHT | TOP | BOTTOM), ("Frame.Width", 2)])


def report():
    page = [("Name", "Page1"), ("PaperWidth", "210"), ("PaperHeight", "297"), ("PaperSize", 9),
            ("LeftMargin", "10"), ("RightMargin", "10"), ("TopMargin", "20"), ("BottomMargin", "10"),
            ("Orientation", "poPortrait"), ("Font.Charset", SHIFT_JIS), ("Font.Color", 0),
            ("Font.Height", -PT14), ("Font.Name", FONT), ("Font.Style", 0), ("Frame.Typ", 0)]
    lines = ['<?xml version="1.0" encoding="utf-8" standalone="no"?>',
             '<TfrxReport Version="2022.2.7" PreviewOptions.Zoom="1" PrintOptions.Printer="Default" ScriptText.Text="">',
             "  <Datasets>",
             '    <item DataSet="frxDBDsa" DataSetName="frxDBDataset1"/>',
             "  </Datasets>",
             "  <Variables/>",
             '  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>',
             f"  <TfrxReportPage {attributes(page)}>"]
    lines += title_band() + header_band() + master_band() + summary_band()
    lines += ["  </TfrxReportPage>", "</TfrxReport>"]
    return "\r\n".join(lines) + "\r\n"


if __name__ == "__main__":
    path = sys.argv[1] if len(sys.argv) > 1 else "data/bppr.fr3"
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(report())
