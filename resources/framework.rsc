// The framework's own ids: its standard commands (the numbers the program's
// menus and tool bar use for them), window ids, status bar indicators and
// the framework's prompts.

commands {
  // File
  ID_FILE_NEW            57600
  ID_FILE_OPEN           57601
  ID_FILE_CLOSE          57602
  ID_FILE_SAVE           57603
  ID_FILE_SAVE_AS        57604
  ID_FILE_PAGE_SETUP     57605
  ID_FILE_PRINT_SETUP    57606
  ID_FILE_PRINT          57607
  ID_FILE_PRINT_PREVIEW  57609
  // The recent-file list's items, first to last.
  ID_FILE_MRU_FILE1      57616
  ID_FILE_MRU_FILE16     57631
  // Edit
  ID_EDIT_CLEAR          57632
  ID_EDIT_COPY           57634
  ID_EDIT_CUT            57635
  ID_EDIT_FIND           57636
  ID_EDIT_PASTE          57637
  ID_EDIT_REPLACE        57641
  ID_EDIT_SELECT_ALL     57642
  ID_EDIT_UNDO           57643
  // Window and application
  ID_WINDOW_CASCADE      57650
  ID_WINDOW_TILE_HORZ    57651
  ID_APP_ABOUT           57664
  ID_APP_EXIT            57665
  ID_VIEW_TOOLBAR        59392
  ID_VIEW_STATUS_BAR     59393

  // Windows of a frame: its tool bar, its status bar, its first pane (the
  // view, or the MDI client of the main frame).
  IDW_TOOLBAR            59392
  IDW_STATUS_BAR         59393
  IDW_PANE_FIRST         59648

  // Status bar indicators.
  ID_SEPARATOR           0
  ID_INDICATOR_CAPS      59137
  ID_INDICATOR_NUM       59138
  ID_INDICATOR_SCRL      59139
}

strings {
  ID_INDICATOR_CAPS      59137  "CAP"
  ID_INDICATOR_NUM       59138  "NUM"
  ID_INDICATOR_SCRL      59139  "SCRL"

  // The save prompt, with the document's path or title.
  IDP_ASK_TO_SAVE        61440  "Save changes to %1?"
  // A document's name when its template gives none.
  IDS_UNTITLED           61441  "Untitled"
  // The open-file dialog's last filter.
  IDS_ALL_FILTER         61442  "All Files (*.*)"
  // The recent-file list's item while the list is empty.
  IDS_RECENT_FILE        61443  "Recent File"
}
