// Queued error messages: how code off the main thread (the worker's jobs,
// the natives that Java threads call) reports a failure. It never shows a
// message box itself; the main thread shows the text when it next runs the
// application's queue.
#pragma once

#include <string>

class CQuorvelDoc;
class QMsg;

// From any thread: appends the message to the application's queue, which
// owns it from then on; without an application object it is deleted.
void PostQueued(QMsg* message);

// Queues the text as the application's error message for the document
// (null: for none). A message of a document that closes before the queue
// runs is never shown. Nothing wakes the main thread: a job relies on the
// worker's wake-up after it ends. Without an application object the text
// goes to standard error.
void QueueErrorMsg(CQuorvelDoc* doc, const std::string& text);
// The same with the text of a string-table id, loaded when it is queued.
void QueueErrorMsg(CQuorvelDoc* doc, unsigned stringId);
// Inside a handler for any exception: queues the text of the exception
// being handled (a standard exception's, else "unknown error").
void QueueCurrentException(CQuorvelDoc* doc);
