// The workbench's own dialogs and commands: the About box, the Model
// Settings dialog, the pages of the Preferences sheet, the commands that
// have no menu item, and the texts of the program's version block.

commands {
  // The dialogs' standard buttons.
  IDOK                   1
  IDCANCEL               2
  // Model > Jython... without a menu item, and the script items' ranges.
  ID_JYTHON_CONSOLE      32891
  ID_SCRIPT_FIRST        2400
  ID_SCRIPT_LAST         2499
  ID_SIMPLE_SCRIPT_FIRST 2500
  ID_SIMPLE_SCRIPT_LAST  2599
  ID_JYTHON_SCRIPT_FIRST 2600
  ID_JYTHON_SCRIPT_LAST  2799
}

strings {
  // The legal notice of the program's version block.
  IDS_LEGAL_COPYRIGHT    40001  "Copyright (C) Tarrow & Pendle. All rights reserved."
}

dialogs {
  IDD_ABOUT 100 "About Corvatel Quorvel" 0 0 236 124 {
    static IDC_PRODUCT_NAME 1082 "Corvatel Quorvel" 40 10 180 10 "left"
    static IDC_VERSION_TEXT 1121 "" 40 24 180 18 "left"
    static IDC_JAVA_VERSIONS 1083 "Java not loaded" 40 46 180 18 "left"
    button IDC_LOAD_JAVA 1212 "&Load Java" 40 68 60 14 "push tabstop"
    static IDC_STATIC_LABEL 65535 "This program is provided \"as is\", without warranty of any kind." 10 88 216 16 "left"
    button IDOK 1 "OK" 176 104 50 14 "default tabstop"
  }

  IDD_GENERAL_PREFS 152 "General" 0 0 236 150 {
    button IDC_NEW_DOC 1084 "&New Document at Startup" 10 10 200 10 "autocheck tabstop"
    button IDC_AUTO_RECOMPILE 1088 "&Automatically Recompile Equations" 10 24 200 10 "autocheck tabstop"
    button IDC_CONFIRM_RECOMPILE 1085 "&Confirm Before Recompiling Equations" 10 38 200 10 "autocheck tabstop"
    button IDC_USE_REGIONAL 1122 "Use &Regional Settings" 10 52 200 10 "autocheck tabstop"
    button IDC_PAUSE_CURVE_FIT 1127 "&Pause After Curve Fit" 10 66 200 10 "autocheck tabstop"
    button IDC_STATIC_LABEL 65535 "Default Font for New Files:" 10 82 216 60 "groupbox"
    static IDC_FONT_SAMPLE 1087 "" 18 96 200 22 "ownerdraw"
    button IDC_CHOOSE_FONT 1086 "Choose &Font..." 18 122 70 14 "push tabstop"
  }

  IDD_GRAPH_PREFS 153 "Graph Windows" 0 0 236 150 {
    button IDC_STATIC_LABEL 65535 "Settings for New Graph Windows:" 6 4 224 104 "groupbox"
    button IDC_GRAPH_TABLE_VIEW 1095 "&Table View" 14 16 100 10 "autocheck tabstop"
    button IDC_GRAPH_DATA_BUTTONS 1096 "Data &Buttons" 14 28 100 10 "autocheck tabstop"
    button IDC_GRAPH_LEGEND 1088 "&Legend" 14 40 100 10 "autocheck tabstop"
    button IDC_GRAPH_PARAMETERS 1027 "&Parameters" 14 52 100 10 "autocheck tabstop"
    button IDC_GRAPH_COLORED_LINES 1090 "&Colored Lines" 14 64 100 10 "autocheck tabstop"
    button IDC_GRAPH_DASHED_LINES 1091 "Dashed &Lines" 14 76 100 10 "autocheck tabstop"
    button IDC_GRAPH_DATA_POINTS 1092 "&Data Points" 14 88 100 10 "autocheck tabstop"
    button IDC_GRAPH_GRIDLINES 1093 "&Gridlines" 120 16 100 10 "autocheck tabstop"
    button IDC_STATIC_LABEL 65535 "Settings for Existing Graph Windows:" 6 112 224 30 "groupbox"
    button IDC_GRAPH_IMPORTED_CIRCLES 1123 "Plot &Imported Data With Circles" 14 124 200 10 "autocheck tabstop"
  }

  IDD_MODEL_SETTINGS 154 "Model Settings" 0 0 236 120 {
    button IDC_STOP_ON_EXCEPTION 1097 "&Stop On Exception" 10 10 150 10 "autocheck tabstop"
    button IDC_FAST_EXECUTION 1098 "Fast E&xecution" 10 24 150 10 "autocheck tabstop"
    button IDC_STATIC_LABEL 65535 "Font:" 6 40 224 56 "groupbox"
    static IDC_FONT_SAMPLE 1087 "" 14 52 208 22 "ownerdraw"
    button IDC_CHOOSE_FONT 1086 "Choose &Font..." 14 78 70 14 "push tabstop"
    button IDC_USE_DEFAULT_FONT 1099 "Use &Default Font" 90 78 70 14 "push tabstop"
    button IDOK 1 "OK" 120 100 50 14 "default tabstop"
    button IDCANCEL 2 "Cancel" 176 100 50 14 "push tabstop"
  }

  IDD_DIAGRAM_PREFS 169 "Flowchart" 0 0 236 150 {
    static IDC_STATIC_LABEL 65535 "&Arc Style:" 10 8 100 8 "left"
    button IDC_ARC_STRAIGHT 1169 "Straight Line" 14 20 150 10 "autoradio group tabstop"
    button IDC_ARC_SINGLE_BEZIER 1170 "Single-point Bezier Curve" 14 32 150 10 "autoradio"
    button IDC_ARC_DOUBLE_BEZIER 1171 "Double-point Bezier Curve" 14 44 150 10 "autoradio"
    button IDC_GRID_ON 1172 "&Grid On Initially" 10 62 150 10 "autocheck group tabstop"
    button IDC_DRAG_OUTLINES 1173 "Drag &Outlines" 10 74 150 10 "autocheck tabstop"
    button IDC_DRAG_ALERTS 1174 "Show &Drag Alerts" 10 86 150 10 "autocheck tabstop"
    button IDC_SMALL_ICONS 1175 "&Small Icons" 10 98 150 10 "autocheck tabstop"
    static IDC_STATIC_LABEL 65535 "Grid S&pacing:" 10 116 120 8 "left"
    edit IDC_GRID_SPACING 1176 "" 134 114 40 12 "autohscroll border tabstop"
    static IDC_STATIC_LABEL 65535 "&Max. Text-to-Owner Distance:" 10 132 120 8 "left"
    edit IDC_OWNER_DISTANCE 1177 "" 134 130 40 12 "autohscroll border tabstop"
  }
}
