// The Chemical Reactions dialog: the reaction fields and their buttons, the
// numbered reactions, the initial concentrations of their substances and
// what the embedded reaction panels show. Units are dialog units.

dialogs {
  IDD_CHEM_RXNS 167 "Chemical Reactions" 0 0 300 214 {
    static IDC_LABEL 65535 "R&eactants:" 7 7 100 8 "visible left"
    edit IDC_RXN_REACTANTS 1156 "" 7 17 100 12 "visible tabstop border autohscroll"
    static IDC_RXN_ARROW 1158 "<-->" 111 19 18 8 "visible center"
    static IDC_LABEL 65535 "&Products:" 133 7 100 8 "visible left"
    edit IDC_RXN_PRODUCTS 1157 "" 133 17 100 12 "visible tabstop border autohscroll"
    static IDC_LABEL 65535 "K&f:" 7 35 14 8 "visible left"
    edit IDC_RXN_KF 1162 "" 23 33 60 12 "visible tabstop border autohscroll"
    static IDC_LABEL 65535 "K&r:" 133 35 14 8 "visible left"
    edit IDC_RXN_KR 1163 "" 149 33 60 12 "visible tabstop border autohscroll"
    button IDC_RXN_ADD 1002 "&Add" 243 7 50 14 "visible tabstop default"
    button IDC_RXN_MODIFY 1004 "&Modify" 243 24 50 14 "visible tabstop push disabled"
    button IDC_RXN_REMOVE 1003 "Remo&ve" 243 41 50 14 "visible tabstop push disabled"
    static IDC_LABEL 65535 "Reactio&ns:" 7 55 100 8 "visible left"
    listbox IDC_RXN_LIST 1161 "" 7 65 226 70 "visible tabstop border vscroll notify ownerdrawfixed"
    button IDC_LABEL 65535 "&Initial Concentrations:" 7 139 140 68 "visible groupbox"
    listbox IDC_RXN_INITS 1164 "" 13 150 128 40 "visible tabstop border vscroll notify ownerdrawfixed"
    edit IDC_RXN_INIT_VALUE 1159 "" 13 192 128 12 "visible tabstop border autohscroll disabled"
    button IDC_RXN_SHOW_RATES 1165 "Rate E&quations" 155 143 80 10 "visible tabstop autocheck"
    button IDC_RXN_SHOW_CONSTANTS 1166 "Rate &Constants" 155 157 80 10 "visible tabstop autocheck"
    button IDC_RXN_SHOW_INITS 1167 "Initiali&zers" 155 171 80 10 "visible tabstop autocheck"
    button IDC_RXN_SHOW_DIFFS 1168 "&Differential Eqns" 155 185 80 10 "visible tabstop autocheck"
    button IDOK 1 "OK" 243 176 50 14 "visible tabstop push disabled"
    button IDCANCEL 2 "Cancel" 243 193 50 14 "visible tabstop push"
  }
}
