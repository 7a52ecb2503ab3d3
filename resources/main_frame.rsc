// The main frame's resources, id 128: its menu (the only menu of the
// program; it stays while any document window is active), its accelerator
// table and its tool bar. Command ids are named where first used.

commands {
  // The Notes window's style buttons, sent by accelerators too.
  ID_FORMAT_BOLD       117
  ID_FORMAT_ITALIC     118
  ID_FORMAT_UNDERLINE  119
  // The items built at start-up: one per integration method, and one per
  // model file of the Examples and How Do I folders.
  ID_INTEGRATION_METHOD_LAST  2199
  ID_EXAMPLES_FIRST    2200
  ID_EXAMPLES_LAST     2299
  ID_HOW_DO_I_FIRST    2300
  ID_HOW_DO_I_LAST     2399
}

menus {
  IDR_MAIN_FRAME 128 {
    popup "&File" {
      item ID_FILE_NEW_MODEL 32861 "&New\tCtrl+N"
      item ID_FILE_NEW_FLOWCHART 32800 "New &Flowchart\tCtrl+Shift+N"
      item ID_FILE_OPEN "&Open...\tCtrl+O"
      separator
      item ID_FILE_IMPORT_DATASET 32860 "&Import Dataset..."
      separator
      item ID_FILE_CLOSE "&Close Model\tCtrl+Shift+W"
      item ID_FILE_SAVE "&Save Model\tCtrl+S"
      item ID_FILE_SAVE_AS "Save Model &As..."
      item ID_FILE_SAVE_XML 32896 "Save Model &XML"
      separator
      item ID_FILE_SAVE_WINDOW_AS 32845 "Save Window As..."
      separator
      item ID_FILE_PAGE_SETUP "Page Set&up..."
      item ID_FILE_PRINT_PREVIEW "Print Pre&view"
      item ID_FILE_PRINT "&Print...\tCtrl+P"
      separator
      item ID_FILE_MRU_FILE1 "Recent File"
      separator
      item ID_APP_EXIT "E&xit"
    }
    popup "&Edit" {
      item ID_EDIT_UNDO "&Undo\tCtrl+Z"
      separator
      item ID_EDIT_CUT "Cu&t\tCtrl+X"
      item ID_EDIT_COPY "&Copy\tCtrl+C"
      item ID_EDIT_PASTE "&Paste\tCtrl+V"
      item ID_EDIT_CLEAR "&Delete\tDel"
      separator
      item ID_EDIT_SELECT_ALL "Select &All\tCtrl+A"
      item ID_EDIT_BALANCE 32829 "&Balance\tCtrl+Shift+B"
      item ID_EDIT_SHOW_ICON 106 "Show &Icon"
      separator
      item ID_EDIT_FIND "&Find...\tCtrl+F"
      item ID_EDIT_FIND_NEXT 32827 "Find &Next\tCtrl+G"
      item ID_EDIT_REPLACE "R&eplace...\tCtrl+H"
      separator
      item ID_EDIT_INSERT_OBJECT 32856 "Insert &Object..."
      item ID_MODEL_NOTES 32855 "&Notes\tCtrl+Shift+T"
      separator
      item ID_EDIT_PREFERENCES 32830 "P&references..."
    }
    popup "F&lowchart" {
      item ID_FLOWCHART_COPY_IMAGE 2001 "&Copy Image"
      item ID_FLOWCHART_ICON_INFO 2002 "Icon &Info..."
      item ID_FLOWCHART_TEXT_SETTINGS 2030 "&Text Settings..."
      item ID_FLOWCHART_FIND_ORIGINAL 2003 "Find &Original"
      separator
      item ID_FLOWCHART_GROUP 2005 "&Group\tCtrl+Shift+G"
      item ID_FLOWCHART_UNGROUP 2006 "&Ungroup\tCtrl+Shift+U"
      item ID_FLOWCHART_MOVE_TO_PARENT 2007 "&Move To Parent"
      item ID_FLOWCHART_SHOW_PARENT 2008 "Show &Parent Window"
      separator
      item ID_FLOWCHART_REDRAW 2009 "&Redraw"
      item ID_FLOWCHART_BACKGROUND 2010 "&Background Color..."
      item ID_FLOWCHART_IMPORT_IMAGE 2011 "Import I&mage..."
      item ID_FLOWCHART_REMOVE_IMAGE 2012 "R&emove Image"
      item ID_FLOWCHART_ICON_VISIBILITY 2013 "Icon &Visibility..."
      separator
      popup "T&ools" {
        item ID_TOOL_SELECT 2014 "&Select"
        item ID_TOOL_RESERVOIR 2015 "&Reservoir"
        item ID_TOOL_FORMULA 2016 "&Formula"
        item ID_TOOL_ARC 2017 "&Arc"
        item ID_TOOL_FLOW 2018 "F&low"
        item ID_TOOL_SUBMODEL 2019 "S&ubmodel"
        item ID_TOOL_TEXT 2020 "&Text"
      }
      popup "&Arrange" {
        item ID_ARRANGE_FRONT 2021 "&Front"
        item ID_ARRANGE_BACK 2022 "&Back"
        popup "&Align" {
          item ID_ALIGN_LEFT 2023 "&Left"
          item ID_ALIGN_RIGHT 2024 "&Right"
          item ID_ALIGN_TOP 2025 "&Top"
          item ID_ALIGN_BOTTOM 2026 "&Bottom"
        }
        popup "&Distribute" {
          item ID_DISTRIBUTE_HORIZONTALLY 2027 "&Horizontally"
          item ID_DISTRIBUTE_VERTICALLY 2028 "&Vertically"
        }
        item ID_ARRANGE_SNAP_TO_GRID 2029 "&Snap To Grid"
      }
      separator
      item ID_FLOWCHART_SHOW 32875 "&Show Flowchart\tCtrl+Shift+F"
      item ID_FLOWCHART_DISCARD 32833 "&Discard Flowchart"
    }
    popup "&Model" {
      item ID_MODEL_EQUATIONS 32786 "&Equations\tCtrl+E"
      item ID_MODEL_DATASETS 32857 "&Datasets\tCtrl+Shift+D"
      item ID_MODEL_NOTES "&Notes\tCtrl+Shift+T"
      item ID_FLOWCHART_DISCARD "Discard &Flowchart"
      separator
      item ID_MODEL_JYTHON 32895 "&Jython..."
      popup "M&odules" {
        item ID_MODULE_BOUNDARY_VALUE 32842 "&Boundary Value ODE..."
        item ID_MODULE_CHEMICAL_REACTIONS 32862 "&Chemical Reactions..."
      }
      item ID_MODEL_SETTINGS 32838 "&Settings..."
      separator
      item ID_MODEL_COMPILE 32841 "&Compile\tCtrl+K"
      item ID_MODEL_RUN 32774 "&Run\tCtrl+R"
    }
    popup "&Compute" {
      item ID_MODEL_COMPILE "&Compile\tCtrl+K"
      popup "&Integration Method" {
        item ID_INTEGRATION_METHOD_FIRST 2100 "Method Name"
      }
      item ID_COMPUTE_CHECK_DT 32854 "Check &DT/TOLERANCE"
      item ID_COMPUTE_CONTINUE 32813 "C&ontinue\tCtrl+Shift+R"
      item ID_MODEL_RUN "&Run\tCtrl+R"
    }
    popup "&Graph" {
      item ID_GRAPH_NEW_WINDOW 32787 "&New Window"
      item ID_GRAPH_DUPLICATE_WINDOW 32858 "&Duplicate Window"
      separator
      item ID_GRAPH_CHOOSE_VARIABLES 32775 "&Choose Variables..."
      item ID_GRAPH_AXIS_SETTINGS 32823 "&Axis Settings..."
      separator
      item ID_GRAPH_DISCARD_LAST_RUN 32814 "Discard &Last Run"
      item ID_GRAPH_DISCARD_ALL_RUNS 32815 "Discard All &Runs"
      separator
      item ID_GRAPH_VARIABLE_BUTTONS 32808 "&Variable Buttons\tCtrl+J"
    }
    popup "&Parameters" {
      item ID_PARAMETER_WINDOW 32785 "Parameter &Window\tCtrl+Shift+P"
      separator
      item ID_DEFINE_SLIDERS 32817 "&Define Sliders..."
      item ID_SHOW_SLIDERS 32816 "&Show Sliders"
      separator
      item ID_BATCH_RUNS 32818 "&Batch Runs...\tCtrl+M"
      item ID_REPEAT_BATCH_RUNS 32819 "&Repeat Batch Runs\tCtrl+Shift+M"
      separator
      item ID_CURVE_FIT 32822 "&Curve Fit..."
      item ID_OPTIMIZE 32874 "&Optimize..."
      item ID_PARAMETER_PLOT 32876 "&Parameter Plot..."
      item ID_SENSITIVITY 32840 "S&ensitivity..."
    }
    popup "&Window" {
      item ID_VIEW_TOOLBAR "&Toolbar"
      item ID_VIEW_STATUS_BAR "&Status Bar"
      separator
      item ID_WINDOW_CASCADE "&Cascade"
      item ID_WINDOW_TILE_HORZ "&Tile"
    }
    popup "&Help" {
      item ID_APP_ABOUT "&About Corvatel Quorvel..."
      separator
      popup "&Examples" {
        item ID_FILE_MENU_NONE 32885 "(none)"
      }
      popup "&How Do I" {
        item ID_FILE_MENU_NONE "(none)"
      }
      separator
      item ID_HELP_EQUATION_HELP 32837 "&Equation Help"
    }
  }
}

accelerators {
  IDR_MAIN_FRAME 128 {
    ctrl "N" ID_FILE_NEW_MODEL
    ctrl shift "N" ID_FILE_NEW_FLOWCHART
    ctrl "O" ID_FILE_OPEN
    ctrl shift "W" ID_FILE_CLOSE
    ctrl "S" ID_FILE_SAVE
    ctrl "P" ID_FILE_PRINT
    ctrl "Z" ID_EDIT_UNDO
    ctrl "X" ID_EDIT_CUT
    ctrl "C" ID_EDIT_COPY
    ctrl "V" ID_EDIT_PASTE
    ctrl "A" ID_EDIT_SELECT_ALL
    ctrl shift "B" ID_EDIT_BALANCE
    ctrl "F" ID_EDIT_FIND
    ctrl "G" ID_EDIT_FIND_NEXT
    ctrl "H" ID_EDIT_REPLACE
    ctrl shift "T" ID_MODEL_NOTES
    ctrl shift "G" ID_FLOWCHART_GROUP
    ctrl shift "U" ID_FLOWCHART_UNGROUP
    ctrl shift "F" ID_FLOWCHART_SHOW
    ctrl "E" ID_MODEL_EQUATIONS
    ctrl shift "D" ID_MODEL_DATASETS
    ctrl "K" ID_MODEL_COMPILE
    ctrl "R" ID_MODEL_RUN
    ctrl shift "R" ID_COMPUTE_CONTINUE
    ctrl "J" ID_GRAPH_VARIABLE_BUTTONS
    ctrl shift "P" ID_PARAMETER_WINDOW
    ctrl "M" ID_BATCH_RUNS
    ctrl shift "M" ID_REPEAT_BATCH_RUNS
    ctrl "B" ID_FORMAT_BOLD
    ctrl "I" ID_FORMAT_ITALIC
    ctrl "U" ID_FORMAT_UNDERLINE
  }
}

toolbars {
  IDR_MAIN_FRAME 128 {
    ID_FILE_NEW ID_FILE_OPEN ID_FILE_SAVE separator
    ID_EDIT_CUT ID_EDIT_COPY ID_EDIT_PASTE separator
    ID_FILE_PRINT ID_APP_ABOUT
  }
}
