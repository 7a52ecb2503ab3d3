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

  // Parameters > Parameter Plot: the swept parameter's series, the Y
  // variables with their output kinds, and the window that shows the plot.
  IDD_PARAMETER_PLOT 170 "Parameter Plot" 0 0 330 210 {
    static IDC_PLOT_PARAM_LABEL 65535 "&Parameter:" 7 9 50 8 "visible left"
    combobox IDC_SERIES_PARAM 1032 "" 60 7 90 100 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    static IDC_PLOT_RUNS_LABEL 65535 "# of Ru&ns:" 7 27 50 8 "visible left"
    edit IDC_SERIES_RUNS 1033 "" 60 25 40 12 "visible tabstop border autohscroll"
    static IDC_SERIES_INITIAL_LABEL 1065 "&Initial Value:" 7 45 50 8 "visible left"
    edit IDC_SERIES_INITIAL 1190 "" 60 43 60 12 "visible tabstop border autohscroll"
    static IDC_SERIES_FINAL_LABEL 1066 "&Final Value:" 7 63 50 8 "visible left"
    edit IDC_SERIES_FINAL 1191 "" 60 61 60 12 "visible tabstop border autohscroll"
    button IDC_SERIES_TYPE 1192 "&Series type:" 7 80 113 36 "visible groupbox"
    button IDC_SERIES_ARITHMETIC 1036 "Arithmetic" 14 92 60 10 "visible radio group tabstop"
    button IDC_SERIES_GEOMETRIC 1037 "Geometric" 14 104 60 10 "visible radio"
    static IDC_SERIES_VALUES_LABEL 1193 "Values:" 7 120 50 8 "visible left"
    listbox IDC_SERIES_VALUES 1038 "" 7 130 113 60 "visible tabstop ownerdrawfixed vscroll border"
    static IDC_PLOT_VARIABLES_LABEL 65535 "&Variables:" 130 7 60 8 "visible left"
    listbox IDC_CHOOSE_VARIABLES 1194 "" 130 17 60 90 "visible tabstop notify ownerdrawfixed vscroll border"
    button IDC_CHOOSE_ADD 1195 ">> &Add >>" 194 30 44 14 "visible tabstop push disabled"
    button IDC_CHOOSE_REMOVE 1196 "<< &Remove <<" 194 50 44 14 "visible tabstop push disabled"
    static IDC_PLOT_Y_LABEL 65535 "&Y Axes:" 242 7 80 8 "visible left"
    listbox IDC_CHOOSE_Y 1197 "" 242 17 80 90 "visible tabstop notify ownerdrawfixed vscroll border"
    button IDC_CHOOSE_VISIBLE 1198 "Vi&sible" 242 110 40 10 "visible tabstop autocheck disabled"
    button IDC_CHOOSE_RIGHT_AXIS 1199 "Ri&ght Axis" 284 110 40 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_INITIAL 1200 "Ini&tial" 130 124 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_FINAL 1201 "Fina&l" 130 136 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_MINIMUM 1202 "Minim&um" 180 124 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_MAXIMUM 1203 "Ma&ximum" 180 136 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_MEAN 1204 "M&ean" 230 124 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_STD 1205 "Std. D&ev." 230 136 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_FREQUENCY 1206 "Fre&quency" 280 124 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_AMPLITUDE 1207 "A&mplitude" 280 136 46 10 "visible tabstop autocheck disabled"
    button IDC_PLOT_NEW_WINDOW 1211 "&Create New Window" 130 156 90 10 "visible tabstop autocheck"
    button IDC_PLOT_RUN 1210 "Run" 156 188 50 14 "visible tabstop default"
    button IDC_PLOT_DONT_RUN 1209 "&Don't Run" 214 188 50 14 "visible tabstop push"
    button IDCANCEL 2 "Cancel" 272 188 50 14 "visible tabstop push"
  }
}
