// Ids of windows that carry no resources of their own yet: the run progress
// dialog's template and the graph window's frame (which has no menu, icon
// or accelerators).

commands {
  IDR_GRAPH_FRAME   103
  IDD_RUN_PROGRESS  138
}
