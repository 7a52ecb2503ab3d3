// The graph page's choosers: Choose Variables, with the variables and Y-axes
// lists that the Parameter Plot dialog shares.

commands {
  // The chooser tells its dialog that a Y item was added or removed.
  ID_CHOOSER_Y_CHANGED 116
  // The first of a parameter plot's eight output-kind boxes, init to ampl.
  IDC_CHOOSE_KIND_FIRST 1200
}

dialogs {
  // Graph > Choose Variables of a time-plot page.
  IDD_CHOOSE_VARIABLES 130 "Choose Variables" 0 0 250 160 {
    static IDC_CHOOSE_VARIABLES_LABEL 65535 "&Variables:" 7 7 90 8 "visible left"
    listbox IDC_CHOOSE_VARIABLES 1194 "" 7 17 90 100 "visible tabstop notify ownerdrawfixed vscroll border"
    button IDC_CHOOSE_ADD 1195 ">> &Add >>" 103 40 44 14 "visible tabstop push disabled"
    button IDC_CHOOSE_REMOVE 1196 "<< &Remove <<" 103 60 44 14 "visible tabstop push disabled"
    static IDC_CHOOSE_Y_LABEL 65535 "&Y Axes:" 153 7 90 8 "visible left"
    listbox IDC_CHOOSE_Y 1197 "" 153 17 90 80 "visible tabstop notify ownerdrawfixed vscroll border"
    button IDC_CHOOSE_VISIBLE 1198 "Vi&sible" 153 100 44 10 "visible tabstop autocheck disabled"
    button IDC_CHOOSE_RIGHT_AXIS 1199 "Ri&ght Axis" 199 100 44 10 "visible tabstop autocheck disabled"
    static IDC_CHOOSE_X_LABEL 65535 "&X Axis:" 7 124 40 8 "visible left"
    combobox IDC_CHOOSE_X 1005 "" 50 122 90 100 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    button IDOK 1 "OK" 135 140 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 193 140 50 14 "visible tabstop push"
  }
}
