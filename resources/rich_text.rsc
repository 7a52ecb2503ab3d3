// Documents stored as "RichText" resources, loaded by number; each file's
// bytes are embedded as they are.

rich_text {
  // The users' reference of the equation language, shown read-only in the
  // Equation Help window.
  IDR_EQUATION_HELP_TEXT  151  "equation_help.rtf"
}
