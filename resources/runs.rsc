// The run tools' commands without a menu item, and their dialogs: Batch
// Runs, Sensitivity and the time-step check's report.

commands {
  // Hands the document to the front end's Monte Carlo script.
  ID_MONTE_CARLO 32820
}

dialogs {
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
