// The program's string table: window titles, document strings, menu texts
// that change with the active window, prompts and messages. Every text is
// the program's own, byte for byte; "%1" texts are filled by FormatPercent,
// "%d"/"%s" texts by FormatPrintf.

strings {
  // Frame and window titles; a window kind's resource id names its caption.
  IDR_MAIN_FRAME        128  "Corvatel Quorvel"
  // Window title, default document name, file filter, extension, shell file
  // type and its name, one per line.
  IDR_MODEL_TYPE        129  "\nUntitled\n\nQuorvel Files (*.qvl)\n.qvl\nQuorvel.Document\nQuorvel Document"
  IDR_EQUATIONS         130  "Equations"
  IDR_PARAMETERS        131  "Parameters"
  IDR_NOTES             132  "Notes"
  IDR_DATASETS          133  "Datasets"
  IDR_EQUATION_HELP     134  "Equation Help"

  // Runs that closing or recompiling would discard.
  IDS_CLOSE_DISCARDS_RUNS          256  "%1 will be discarded if this window is closed."
  IDS_DOCUMENT_RUNS_DISCARDED      257  "All runs in %1 will be discarded."
  IDS_RECOMPILE_LOSES_RUNS         258  "All existing runs will be lost if you recompile the model.\n"
                                        "\n"
                                        "Choose Yes to recompile the model.\n"
                                        "Choose No to revert to the previously compiled equations.\n"
                                        "Choose Cancel to abort the operation."
  IDS_TOO_MUCH_TEXT                259  "Too much text!"
  IDS_LOCKED_WINDOW_RUNS_DISCARDED 260  "%1 will be discarded even though this window is locked."
  IDS_RUN_NUMBER                   261  "Run %d"
  IDS_RUN_RANGE                    262  "Runs %d%s%d"
  IDS_RECOMPILE_WHILE_RUNNING      263  "Model cannot be recompiled while it is running."
  IDS_RUNNING_DOCUMENT             264  "Running %1..."
  IDS_LINEAR_SLIDER_LIMITS         265  "For linear sliders, the minimum and maximum limits must be different."
  IDS_LINEAR_SLIDER_INCREMENT      266  "For linear sliders, the increment must be greater than zero."
  IDS_INVALID_EXPRESSION           269  "Invalid expression."
  IDS_EXPRESSION_NOT_FINITE        270  "Expression is not finite."
  IDS_RUN_STATISTICS               271  "Run %d: %d steps in %s seconds"
  IDS_NO_RUNS                      272  "No runs"
  IDS_DIMENSIONS_CHANGED           273  "Vector dimensions changed during multiple runs."
  IDS_Y_OUTPUT_KIND_MISSING        274  "You must select at least one kind of output for each Y axis variable."
  IDS_NO_VARIABLES_DEFINED         276  "Cannot run model because no variables have been defined."
  IDS_TOLERANCE_NOT_POSITIVE       286  "Tolerance must be greater than zero."

  // Floating-point exceptions of a run, the flags' words in this order.
  IDS_FP_EXCEPTIONS                287  "Floating-point exception(s):"
  IDS_FP_INVALID                   288  " invalid"
  IDS_FP_OVERFLOW                  289  " overflow"
  IDS_FP_DIVIDE_BY_ZERO            290  " divide by zero"

  // Progress of the downhill simplex.
  IDS_SIMPLEX_INITIALIZING         292  "Initializing..."
  IDS_SIMPLEX_REFLECTING           293  "Reflecting..."
  IDS_SIMPLEX_EXPANDING            294  "Expanding..."
  IDS_SIMPLEX_CONTRACTING          295  "Contracting..."
  IDS_SIMPLEX_COLLAPSING           296  "Collapsing..."

  IDS_PAGE_NUMBER                  299  "Page %d"
  IDS_NO_LEGEND                    300  "No legend"
  IDS_NO_PARAMETERS                301  "No parameters"
  IDS_REPLACEMENTS_MADE            302  "%d replacement(s) made."
  IDS_JAVA_VERSIONS                304  "Flowchart version: %s\nJava version: %s"
  IDS_RECOMPILE_DISCARDS_RUNS      306  "All existing runs will be discarded if you recompile the model."

  // Menu item texts that follow the active window.
  IDS_SAVE_GRAPH_AS                309  "Save &Graph As..."
  IDS_SAVE_TABLE_AS                310  "Save &Table As..."
  IDS_SAVE_WINDOW_AS               311  "Save Window As..."
  IDS_COPY                         312  "&Copy\tCtrl+C"
  IDS_COPY_GRAPH                   313  "&Copy Graph\tCtrl+C"
  IDS_COPY_TABLE                   314  "&Copy Table\tCtrl+C"
  IDS_PRINT_GRAPH                  315  "&Print Graph...\tCtrl+P"
  IDS_PRINT_TABLE                  316  "&Print Table...\tCtrl+P"
  IDS_PRINT                        317  "&Print...\tCtrl+P"

  IDS_PREFERENCES                  318  "Preferences"
  IDS_AXIS_SETTINGS                319  "Axis Settings"
  IDS_CANT_OPEN_FILE               320  "Can't open file %s"
  IDS_CANT_OPEN_REASON             321  "Can't open %s (%s)"
  IDS_CANT_SAVE_FILE               322  "Can't save file %s (%s)"
  IDS_SAVE_AS_TITLE                323  "Save %s As..."
  IDS_DISCARD_FLOWCHART            324  "Are you sure you want to discard the flowchart?"
  IDS_CONDITION_BEFORE_START       325  "X must be greater than or equal to STARTTIME."
  IDS_LOG_SLIDER_LIMITS            327  "For logarithmic sliders, the minimum and maximum limits must be distinct, non-zero, and have the same sign."
  IDS_LOG_SLIDER_MULTIPLIER        328  "For logarithmic sliders, the multiplier must be greater than one."
  IDS_SIMPLEX_FINISHED             329  "Finished"
  IDS_SENSITIVITY_VARIABLE_STEP    331  "Can't perform sensitivity runs with variable stepsize algorithms."
  // The equations of a new document, each line ending in CR LF.
  IDS_NEW_MODEL_EQUATIONS          332  "METHOD RK4\r\n"
                                        "\r\n"
                                        "STARTTIME = 0\r\n"
                                        "STOPTIME=10\r\n"
                                        "DT = 0.02\r\n"
                                        "\r\n"
  IDS_COPY_PARAMETERS              333  "&Copy Parameters\tCtrl+C"
  IDS_SAVE_PARAMETERS_AS           334  "Save &Parameters As..."

  // The application's title and the status bar's idle prompt.
  IDS_APP_TITLE                  57344  "Quorvel"
  IDS_IDLE_PROMPT                57345  "Ready"
}
