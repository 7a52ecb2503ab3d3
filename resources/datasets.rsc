// The dialogs of a document's datasets: the Datasets window's form, the
// Rename Dataset dialog and the Import Dataset dialog. Units are dialog
// units.

dialogs {
  // The Datasets window: the list of the document's datasets in name order
  // and its three buttons; the list follows the window's size.
  IDD_DATASETS 161 "" 0 0 200 120 {
    listbox IDC_DATASETS_LIST 1129 "" 7 7 130 106 "visible tabstop border vscroll notify ownerdrawfixed"
    button IDC_DATASETS_IMPORT 1131 "&Import..." 143 7 50 14 "visible tabstop push"
    button IDC_DATASETS_RENAME 1132 "&Rename..." 143 25 50 14 "visible tabstop push disabled"
    button IDC_DATASETS_DISCARD 1133 "&Discard" 143 43 50 14 "visible tabstop push disabled"
  }

  IDD_RENAME_DATASET 162 "Rename Dataset" 0 0 186 46 {
    static IDC_LABEL 65535 "&Name:" 7 9 24 8 "visible left"
    static IDC_LABEL 65535 "#" 33 9 6 8 "visible left"
    edit IDC_DATASET_NAME 1100 "" 40 7 80 12 "visible tabstop border autohscroll"
    button IDOK 1 "OK" 129 7 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 129 25 50 14 "visible tabstop push"
  }

  // A table read from a file becomes a vector (two of its columns) or a
  // matrix under the name given.
  IDD_IMPORT_DATASET 163 "Import Dataset" 0 0 186 92 {
    static IDC_IMPORT_SIZE 1135 "" 7 7 116 8 "visible left"
    static IDC_LABEL 65535 "#" 7 24 6 8 "visible left"
    edit IDC_DATASET_NAME 1100 "" 14 22 109 12 "visible tabstop border autohscroll"
    button IDC_IMPORT_VECTOR 1146 "&Vector (1D)" 7 44 60 10 "visible group tabstop autoradio"
    button IDC_IMPORT_MATRIX 1147 "&Matrix (2D)" 7 58 60 10 "visible autoradio"
    static IDC_X_COLUMN_LABEL 1104 "&X column:" 72 45 38 8 "visible left"
    edit IDC_X_COLUMN 1136 "" 112 43 24 12 "visible tabstop border group"
    static IDC_Y_COLUMN_LABEL 1168 "&Y column:" 72 59 38 8 "visible left"
    edit IDC_Y_COLUMN 1137 "" 112 57 24 12 "visible tabstop border"
    button IDOK 1 "OK" 129 7 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 129 25 50 14 "visible tabstop push"
  }
}
