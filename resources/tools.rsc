// The run tools' dialogs: boundary-value problems. Labels share one id.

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
}
