// The run tools' dialogs: boundary-value problems, curve fitting and
// optimisation, the last two with the same parameter chooser. Labels share
// one id.

commands {
  // The parameter chooser tells its dialog that the chosen list changed.
  IDC_OPT_PARAMS_CHANGED 113
}

dialogs {
  IDD_BOUNDARY_VALUE 159 "Boundary Value ODE" 0 0 330 200 {
    static IDC_TOOL_LABEL 65534 "&Set" 8 8 20 8 "visible left"
    combobox IDC_BVP_VARIABLE 1112 "" 30 6 60 80 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    static IDC_TOOL_LABEL 65534 "=" 94 8 8 8 "visible left"
    edit IDC_BVP_VALUE 1113 "" 104 6 40 12 "visible tabstop border autohscroll"
    static IDC_TOOL_LABEL 65534 "at X =" 8 24 30 8 "visible left"
    edit IDC_BVP_TIME 1114 "" 40 22 50 12 "visible tabstop border autohscroll"
    button IDC_BVP_ADD_CONDITION 1115 ">> &Add >>" 150 6 60 14 "visible tabstop push"
    button IDC_BVP_REMOVE_CONDITION 1116 "<< &Remove <<" 150 24 60 14 "visible tabstop push"
    static IDC_TOOL_LABEL 65534 "&Boundary Conditions:" 216 8 100 8 "visible left"
    listbox IDC_BVP_CONDITIONS 1117 "" 216 18 106 60 "visible tabstop border notify ownerdrawfixed vscroll"
    static IDC_TOOL_LABEL 65534 "Available &Parameters:" 8 88 100 8 "visible left"
    listbox IDC_BVP_AVAILABLE 1061 "" 8 98 100 70 "visible tabstop border notify ownerdrawfixed vscroll"
    button IDC_BVP_ADD_UNKNOWN 1119 ">> A&dd >>" 114 100 60 14 "visible tabstop push"
    button IDC_BVP_REMOVE_UNKNOWN 1120 "<< R&emove <<" 114 118 60 14 "visible tabstop push"
    static IDC_TOOL_LABEL 65534 "&Unknowns:" 180 88 100 8 "visible left"
    listbox IDC_BVP_UNKNOWNS 1027 "" 180 98 80 70 "visible tabstop border notify ownerdrawfixed vscroll"
    static IDC_BVP_MIN_LABEL 1029 "&Minimum:" 266 98 56 8 "visible left"
    edit IDC_BVP_MIN 1024 "" 266 108 56 12 "visible tabstop border autohscroll"
    static IDC_BVP_MAX_LABEL 1030 "Ma&ximum:" 266 124 56 8 "visible left"
    edit IDC_BVP_MAX 1025 "" 266 134 56 12 "visible tabstop border autohscroll"
    static IDC_TOOL_LABEL 65534 "&Tolerance:" 8 180 40 8 "visible left"
    edit IDC_TOLERANCE 1060 "" 50 178 50 12 "visible tabstop border autohscroll"
    button IDOK 1 "OK" 216 178 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 272 178 50 14 "visible tabstop push"
  }

  IDD_CURVE_FIT 145 "Curve Fit" 0 0 330 250 {
    static IDC_TOOL_LABEL 65534 "Fit &Variable:" 8 8 60 8 "visible left"
    combobox IDC_FIT_VARIABLE 1058 "" 70 6 80 80 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    static IDC_TOOL_LABEL 65534 "To Da&taset:" 8 24 60 8 "visible left"
    combobox IDC_FIT_DATASET 1059 "" 70 22 80 80 "visible tabstop dropdownlist ownerdrawfixed vscroll"
    button IDC_FIT_IMPORT 1131 "Import Data&set..." 156 22 70 14 "visible tabstop push"
    button IDC_FIT_MULTIPLE 1149 "&Multiple Fits:" 8 42 70 10 "visible tabstop autocheck"
    button IDC_FIT_ADD 1150 ">> A&dd >>" 8 56 60 14 "visible tabstop push disabled"
    button IDC_FIT_REMOVE 1151 "<< R&emove <<" 8 74 60 14 "visible tabstop push disabled"
    listbox IDC_FIT_LIST 1152 "" 74 56 180 50 "visible tabstop border notify ownerdrawfixed vscroll disabled"
    static IDC_FIT_WEIGHT_LABEL 1154 "&Weight:" 260 56 56 8 "visible left disabled"
    edit IDC_FIT_WEIGHT 1153 "" 260 66 56 12 "visible tabstop border autohscroll disabled"
    static IDC_TOOL_LABEL 65534 "Availa&ble:" 8 112 90 8 "visible left"
    listbox IDC_OPT_AVAILABLE 1178 "" 8 122 90 70 "visible tabstop border notify ownerdrawfixed vscroll"
    button IDC_OPT_ADD 1179 ">> &Add >>" 104 124 60 14 "visible tabstop push disabled"
    button IDC_OPT_REMOVE 1180 "<< &Remove <<" 104 142 60 14 "visible tabstop push disabled"
    static IDC_TOOL_LABEL 65534 "&Parameters:" 170 112 90 8 "visible left"
    listbox IDC_OPT_CHOSEN 1181 "" 170 122 90 70 "visible tabstop border notify ownerdrawfixed vscroll"
    static IDC_OPT_MIN_LABEL 1182 "Mi&nimum:" 266 122 56 8 "visible left disabled"
    edit IDC_OPT_MIN 1183 "" 266 132 56 12 "visible tabstop border autohscroll disabled"
    static IDC_OPT_GUESS1_LABEL 1184 "Guess #&1:" 266 146 56 8 "visible left disabled"
    edit IDC_OPT_GUESS1 1185 "" 266 156 56 12 "visible tabstop border autohscroll disabled"
    static IDC_OPT_GUESS2_LABEL 1186 "Guess #&2:" 266 170 56 8 "visible left disabled"
    edit IDC_OPT_GUESS2 1187 "" 266 180 56 12 "visible tabstop border autohscroll disabled"
    static IDC_OPT_MAX_LABEL 1188 "Ma&ximum:" 266 194 56 8 "visible left disabled"
    edit IDC_OPT_MAX 1189 "" 266 204 56 12 "visible tabstop border autohscroll disabled"
    static IDC_TOOL_LABEL 65534 "T&olerance:" 8 230 40 8 "visible left"
    edit IDC_TOLERANCE 1060 "" 50 228 50 12 "visible tabstop border autohscroll"
    button IDOK 1 "OK" 216 228 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 272 228 50 14 "visible tabstop push"
  }

  IDD_OPTIMIZE 168 "Optimize" 0 0 330 170 {
    static IDC_TOOL_LABEL 65534 "&Minimize Expression:" 8 8 80 8 "visible left"
    edit IDC_OPT_EXPRESSION 1166 "" 90 6 232 12 "visible tabstop border autohscroll"
    static IDC_TOOL_LABEL 65534 "Availa&ble:" 8 26 90 8 "visible left"
    listbox IDC_OPT_AVAILABLE 1178 "" 8 36 90 70 "visible tabstop border notify ownerdrawfixed vscroll"
    button IDC_OPT_ADD 1179 ">> &Add >>" 104 38 60 14 "visible tabstop push disabled"
    button IDC_OPT_REMOVE 1180 "<< &Remove <<" 104 56 60 14 "visible tabstop push disabled"
    static IDC_TOOL_LABEL 65534 "&Parameters:" 170 26 90 8 "visible left"
    listbox IDC_OPT_CHOSEN 1181 "" 170 36 90 70 "visible tabstop border notify ownerdrawfixed vscroll"
    static IDC_OPT_MIN_LABEL 1182 "Mi&nimum:" 266 36 56 8 "visible left disabled"
    edit IDC_OPT_MIN 1183 "" 266 46 56 12 "visible tabstop border autohscroll disabled"
    static IDC_OPT_GUESS1_LABEL 1184 "Guess #&1:" 266 60 56 8 "visible left disabled"
    edit IDC_OPT_GUESS1 1185 "" 266 70 56 12 "visible tabstop border autohscroll disabled"
    static IDC_OPT_GUESS2_LABEL 1186 "Guess #&2:" 266 84 56 8 "visible left disabled"
    edit IDC_OPT_GUESS2 1187 "" 266 94 56 12 "visible tabstop border autohscroll disabled"
    static IDC_OPT_MAX_LABEL 1188 "Ma&ximum:" 266 108 56 8 "visible left disabled"
    edit IDC_OPT_MAX 1189 "" 266 118 56 12 "visible tabstop border autohscroll disabled"
    static IDC_TOOL_LABEL 65534 "&Tolerance:" 8 150 40 8 "visible left"
    edit IDC_TOLERANCE 1060 "" 50 148 50 12 "visible tabstop border autohscroll"
    button IDOK 1 "OK" 216 148 50 14 "visible tabstop default"
    button IDCANCEL 2 "Cancel" 272 148 50 14 "visible tabstop push"
  }
}
