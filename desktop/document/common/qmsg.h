// QMsg: work that another thread hands to the main thread through the
// application's message queue.
#pragma once

class CQuorvelDoc;

// A message is owned by the queue from posting until the main thread has
// executed and deleted it, or a closing document has purged it.
class QMsg {
public:
    explicit QMsg(CQuorvelDoc* doc_ = nullptr) : doc(doc_) {}
    QMsg(const QMsg&) = delete;
    QMsg& operator=(const QMsg&) = delete;
    virtual ~QMsg() = default;

    // The work, on the main thread. It should not throw; when it does, the
    // pump shows the exception's text and goes on with the next message.
    virtual void Execute() = 0;

    CQuorvelDoc* doc;  // the document the message belongs to, or null
};
