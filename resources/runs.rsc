// The run tools' commands without a menu item, and their dialogs: Batch
// Runs, Sensitivity and the time-step check's report.

commands {
  // Hands the document to the front end's Monte Carlo script.
  ID_MONTE_CARLO 32820
  // A series editor tells its dialog that the parameter changed.
  ID_SERIES_PARAM_CHANGED 114
}

dialogs {
  // Parameters > Batch Runs...: the series of one parameter and the mode.
  IDD_BATCH_RUNS 140 "Batch Runs" 0 0 260 170 {
    static IDC_BATCH_PARAM_LABEL 65535 "&Parameter:" 7 9 50 8 "visible left"
    combobox IDC_SERIES_PARAM 1032 "" 60 7 90 100 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    static IDC_BATCH_RUNS_LABEL 65535 "# of &Runs:" 7 27 50 8 "visible left"
    edit IDC_SERIES_RUNS 1033 "" 60 25 40 12 "visible tabstop border autohscroll"
    static IDC_SERIES_INITIAL_LABEL 1065 "&Initial Value:" 7 45 50 8 "visible left"
    edit IDC_SERIES_INITIAL 1190 "" 60 43 60 12 "visible tabstop border autohscroll"
    static IDC_SERIES_FINAL_LABEL 1066 "&Final Value:" 7 63 50 8 "visible left"
    edit IDC_SERIES_FINAL 1191 "" 60 61 60 12 "visible tabstop border autohscroll"
    button IDC_SERIES_TYPE 1192 "&Series type:" 7 80 113 36 "visible groupbox"
    button IDC_SERIES_ARITHMETIC 1036 "Arithmetic" 14 92 60 10 "visible radio group tabstop"
    button IDC_SERIES_GEOMETRIC 1037 "Geometric" 14 104 60 10 "visible radio"
    button IDC_BATCH_MODE 65535 "&Mode:" 7 120 113 44 "visible groupbox"
    button IDC_BATCH_SEPARATE 1039 "Keep Runs Separate" 14 131 100 10 "visible radio group tabstop"
    button IDC_BATCH_MEAN 1040 "Compute Mean" 14 141 100 10 "visible radio"
    button IDC_BATCH_MEAN_SD 1041 "Compute Mean \xb1 SD" 14 151 100 10 "visible radio"
    static IDC_SERIES_VALUES_LABEL 1193 "&Values:" 160 9 90 8 "visible left"
    listbox IDC_SERIES_VALUES 1038 "" 160 19 93 120 "visible tabstop ownerdrawfixed vscroll border"
    button IDOK 1 "OK" 145 150 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 203 150 50 14 "visible tabstop push"
  }

  // Parameters > Sensitivity...: the parameters whose sensitivity is run.
  IDD_SENSITIVITY 158 "Sensitivity" 0 0 250 150 {
    static IDC_SENSITIVITY_PARAMS_LABEL 65535 "&Parameters:" 7 7 90 8 "visible left"
    listbox IDC_SENSITIVITY_PARAMS 1027 "" 7 17 90 100 "visible tabstop notify ownerdrawfixed vscroll border"
    button IDC_SENSITIVITY_ADD 1002 ">> &Add >>" 103 40 44 14 "visible tabstop push"
    button IDC_SENSITIVITY_REMOVE 1003 "<< &Remove <<" 103 60 44 14 "visible tabstop push"
    static IDC_SENSITIVITY_CHOSEN_LABEL 65535 "&Sensitivity:" 153 7 90 8 "visible left"
    listbox IDC_SENSITIVITY_CHOSEN 1109 "" 153 17 90 100 "visible tabstop notify ownerdrawfixed vscroll border"
    button IDOK 1 "OK" 135 128 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 193 128 50 14 "visible tabstop push"
  }

  // Compute > Check DT/TOLERANCE: the first run against the finer second.
  IDD_CHECK_DT_REPORT 166 "Check DT Report" 0 0 186 96 {
    static IDC_CHECKDT_VARIABLE_LABEL 65535 "Variable:" 7 9 36 8 "visible left"
    combobox IDC_CHECKDT_VARIABLE 1138 "" 46 7 133 100 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    static IDC_CHECKDT_ABSOLUTE 65535 "Absolute" 66 26 50 8 "visible left"
    static IDC_CHECKDT_RELATIVE 65535 "Relative" 126 26 50 8 "visible left"
    static IDC_CHECKDT_MAX_LABEL 65535 "Max Error:" 7 38 56 8 "visible left"
    static IDC_CHECKDT_ABS_MAX 1139 "" 66 38 56 8 "visible left"
    static IDC_CHECKDT_REL_MAX 1140 "" 126 38 56 8 "visible left"
    static IDC_CHECKDT_TIME_LABEL 65535 "@ time:" 7 50 56 8 "visible left"
    static IDC_CHECKDT_ABS_TIME 1141 "" 66 50 56 8 "visible left"
    static IDC_CHECKDT_REL_TIME 1142 "" 126 50 56 8 "visible left"
    static IDC_CHECKDT_RMS_LABEL 65535 "RMS Error:" 7 62 56 8 "visible left"
    static IDC_CHECKDT_ABS_RMS 1143 "" 66 62 56 8 "visible left"
    static IDC_CHECKDT_REL_RMS 1144 "" 126 62 56 8 "visible left"
    button IDOK 1 "OK" 68 76 50 14 "visible tabstop default"
  }
}
