// The parameter windows: the Parameters window's form (its method list, value
// edit, Reset and Run buttons over the parameter list) and the Sliders
// dialog that defines the slider bar's rows.

dialogs {
  // The Parameters window's view; its design size is the window's first size.
  IDD_PARAMETERS 101 "" 0 0 160 200 {
    button IDC_PARAM_RUN 1210 "Run" 4 4 30 14 "tabstop push"
    combobox IDC_PARAM_METHOD 1015 "" 38 4 118 100 "tabstop dropdownlist ownerdrawfixed vscroll"
    button IDC_PARAM_RESET 1018 "Rese&t" 4 21 30 14 "tabstop push disabled"
    edit IDC_PARAM_VALUE 1016 "" 38 22 118 12 "tabstop border autohscroll disabled"
    listbox IDC_PARAM_LIST 1017 "" 4 40 152 156 "tabstop notify ownerdrawfixed vscroll border"
  }

  // Parameters > Define Sliders.
  IDD_SLIDERS 139 "Sliders" 0 0 270 230 {
    static IDC_SLIDER_PARAMS_LABEL 65535 "&Parameters:" 7 7 90 8 "left"
    listbox IDC_SLIDER_PARAMS 1027 "" 7 17 90 118 "tabstop notify ownerdrawfixed vscroll border"
    button IDC_SLIDER_ADD 1002 ">> &Add >>" 103 40 64 14 "tabstop push"
    button IDC_SLIDER_REMOVE 1003 "<< &Remove <<" 103 60 64 14 "tabstop push"
    static IDC_SLIDER_LIST_LABEL 65535 "&Sliders:" 173 7 90 8 "left"
    listbox IDC_SLIDER_LIST 1028 "" 173 17 90 118 "tabstop notify ownerdrawfixed vscroll border"
    button IDC_SLIDER_RANGE 1126 "" 7 142 256 60 "groupbox"
    button IDC_SLIDER_LINEAR 1124 "&Linear" 14 156 56 10 "radio group tabstop"
    button IDC_SLIDER_LOG 1125 "Lo&garithmic" 14 172 56 10 "radio"
    static IDC_SLIDER_MIN_LABEL 1029 "&Minimum:" 80 154 40 8 "left"
    edit IDC_SLIDER_MIN 1024 "" 124 152 70 12 "tabstop border autohscroll group"
    static IDC_SLIDER_MAX_LABEL 1030 "Ma&ximum:" 80 170 40 8 "left"
    edit IDC_SLIDER_MAX 1025 "" 124 168 70 12 "tabstop border autohscroll"
    static IDC_SLIDER_STEP_LABEL 1031 "&Increment:" 80 186 40 8 "left"
    edit IDC_SLIDER_STEP 1026 "" 124 184 70 12 "tabstop border autohscroll"
    button IDOK 1 "OK" 155 208 50 14 "tabstop default group"
    button IDCANCEL 2 "Cancel" 213 208 50 14 "tabstop push"
  }
}

