// Windows of the runs and graph windows: the graph window's frame id (it has
// no menu, icon or accelerators of its own) and the run progress dialog.

commands {
  IDR_GRAPH_FRAME   103
  // The frame id of a flowchart window, which embeds the front end's.
  IDR_FLOWCHART_FRAME 135
  // The run strip of a graph window's tab control.
  IDC_RUN_STRIP     65535
}

dialogs {
  // Shown while a document runs: the run counter, the Stop button, the
  // progress bar, and the status and value texts of the solvers.
  IDD_RUN_PROGRESS 138 "Running" 0 0 160 56 {
    static IDC_RUN_LABEL 1026 "Run:" 8 8 30 8 "visible left"
    static IDC_RUN_COUNTER 1023 "" 40 8 60 8 "visible left"
    button IDC_RUN_STOP 1022 "Stop" 104 8 48 14 "visible tabstop push"
    custom IDC_RUN_PROGRESS 1021 msctls_progress32 "" 8 28 144 10 "visible border"
    static IDC_RUN_STATUS 1024 "" 8 24 144 8 "left"
    static IDC_RUN_VALUE 1025 "" 8 36 144 8 "left"
  }
}

// The graph window's tab control: its two tool bars (the bitmap of each
// holds one image per button, in button order) and the tool tips of their
// commands, the part after the newline.
strings {
  ID_PAGE_NEW                 32824 "\nNew Page"
  ID_PAGE_DELETE              32826 "\nDelete Page"
  ID_GRAPH_LOCK               32790 "\nLock"
  ID_GRAPH_OVERLAY            32791 "\nOverlay Plots"
  ID_PAGE_TABLE               32792 "\nTable"
  ID_PAGE_FFT                 32793 "\nFast Fourier Transform"
  ID_PAGE_LEGEND              32794 "\nLegend"
  ID_PAGE_PARAMETERS          32795 "\nParameters"
  ID_PAGE_OSCILLOSCOPE        32844 "\nOscilloscope Mode"
  ID_PAGE_COLORS              32805 "\nColors"
  ID_PAGE_DASHED_LINES        32806 "\nDashed Lines"
  ID_PAGE_DATA_POINTS         32796 "\nData Points"
  ID_PAGE_GRID                32798 "\nGrid"
  ID_PAGE_READOUT             32799 "\nReadout"
  ID_PAGE_INITIAL_CONDITIONS  32848 "\nInitial Conditions"
  ID_PAGE_ZOOM_OUT            32800 "\nZoom Out"
  ID_PAGE_NULLCLINES          32849 "\nNullclines"
  ID_GRAPH_RUN_MODEL          32882 "\nRun Model"
  ID_PAGE_3D_GRAPH            32801 "\n3D Graph"
  ID_PAGE_HISTOGRAM           32802 "\nHistogram"
  ID_PAGE_INITIAL_CONDITIONS2 32847 "\nInitial Conditions"
}

toolbars {
  IDB_GRAPH_TOOLBAR 135 {
    ID_PAGE_NEW ID_PAGE_DELETE ID_GRAPH_LOCK ID_GRAPH_OVERLAY ID_PAGE_TABLE
    ID_PAGE_FFT ID_PAGE_LEGEND ID_PAGE_PARAMETERS ID_PAGE_OSCILLOSCOPE
    ID_PAGE_COLORS ID_PAGE_DASHED_LINES ID_PAGE_DATA_POINTS ID_PAGE_GRID
    ID_PAGE_READOUT ID_PAGE_INITIAL_CONDITIONS ID_PAGE_ZOOM_OUT ID_PAGE_NULLCLINES
  }
  IDB_RUN_MODEL_TOOLBAR 176 {
    ID_GRAPH_RUN_MODEL
  }
}

commands {
  // The editor windows' bar: the Notes font and size combo boxes, the
  // bitmap of the style buttons and the Equations window's Run button.
  IDC_NOTES_FONT     120
  IDC_NOTES_SIZE     121
  IDB_STYLE_BAR      174
  IDC_RUN_BUTTON     1210
}

commands {
  // The cursors of a graph page's plot area: readout and initial
  // conditions, and the zoom drag.
  IDC_READOUT_CURSOR 148
  IDC_ZOOM_CURSOR    164
}
