// The Axis Settings sheet of a graph page: its Scales page (the limits,
// divisions, automatic and logarithmic switches of the X, left Y and right
// Y axes) and its Labels page (each axis's title, custom or the default).

dialogs {
  IDD_AXIS_SCALES 156 "Scales" 0 0 236 92 {
    static IDC_STATIC_LABEL 65535 "Minimum" 52 8 56 8 "left"
    static IDC_STATIC_LABEL 65535 "Maximum" 112 8 56 8 "left"
    static IDC_STATIC_LABEL 65535 "#Div" 172 8 22 8 "left"
    static IDC_STATIC_LABEL 65535 "&X Axis:" 6 22 44 8 "left"
    edit IDC_AXIS_X_MIN 1067 "" 52 20 56 12 "autohscroll border tabstop"
    edit IDC_AXIS_X_MAX 1068 "" 112 20 56 12 "autohscroll border tabstop"
    edit IDC_AXIS_X_DIV 1073 "" 172 20 22 12 "autohscroll border tabstop"
    button IDC_AXIS_X_AUTO 1076 "Auto" 198 16 34 10 "autocheck tabstop"
    button IDC_AXIS_X_LOG 1167 "Log" 198 27 34 10 "autocheck tabstop"
    static IDC_STATIC_LABEL 65535 "&Left Y Axis:" 6 44 44 8 "left"
    edit IDC_AXIS_LEFT_MIN 1069 "" 52 42 56 12 "autohscroll border tabstop"
    edit IDC_AXIS_LEFT_MAX 1070 "" 112 42 56 12 "autohscroll border tabstop"
    edit IDC_AXIS_LEFT_DIV 1074 "" 172 42 22 12 "autohscroll border tabstop"
    button IDC_AXIS_LEFT_AUTO 1077 "Auto" 198 38 34 10 "autocheck tabstop"
    button IDC_AXIS_LEFT_LOG 1168 "Log" 198 49 34 10 "autocheck tabstop"
    static IDC_STATIC_LABEL 65535 "&Right Y Axis:" 6 66 44 8 "left"
    edit IDC_AXIS_RIGHT_MIN 1071 "" 52 64 56 12 "autohscroll border tabstop"
    edit IDC_AXIS_RIGHT_MAX 1072 "" 112 64 56 12 "autohscroll border tabstop"
    edit IDC_AXIS_RIGHT_DIV 1075 "" 172 64 22 12 "autohscroll border tabstop"
    button IDC_AXIS_RIGHT_AUTO 1078 "Auto" 198 60 34 10 "autocheck tabstop"
    button IDC_AXIS_RIGHT_LOG 1169 "Log" 198 71 34 10 "autocheck tabstop"
  }

  IDD_AXIS_LABELS 157 "Labels" 0 0 236 80 {
    static IDC_STATIC_LABEL 65535 "&X Axis:" 6 10 44 8 "left"
    edit IDC_AXIS_X_LABEL 1104 "" 52 8 130 12 "autohscroll border tabstop"
    button IDC_AXIS_X_DEFAULT 1107 "Default" 188 9 44 10 "autocheck tabstop"
    static IDC_STATIC_LABEL 65535 "&Left Y Axis:" 6 30 44 8 "left"
    edit IDC_AXIS_LEFT_LABEL 1105 "" 52 28 130 12 "autohscroll border tabstop"
    button IDC_AXIS_LEFT_DEFAULT 1108 "Default" 188 29 44 10 "autocheck tabstop"
    static IDC_STATIC_LABEL 65535 "&Right Y Axis:" 6 50 44 8 "left"
    edit IDC_AXIS_RIGHT_LABEL 1106 "" 52 48 130 12 "autohscroll border tabstop"
    button IDC_AXIS_RIGHT_DEFAULT 1109 "Default" 188 49 44 10 "autocheck tabstop"
  }
}
