// Windows of the runs and graph windows: the graph window's frame id (it has
// no menu, icon or accelerators of its own) and the run progress dialog.

commands {
  IDR_GRAPH_FRAME   103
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

commands {
  // The editor windows' bar: the Notes font and size combo boxes, the
  // bitmap of the style buttons and the Equations window's Run button.
  IDC_NOTES_FONT     120
  IDC_NOTES_SIZE     121
  IDB_STYLE_BAR      174
  IDC_RUN_BUTTON     1210
}
