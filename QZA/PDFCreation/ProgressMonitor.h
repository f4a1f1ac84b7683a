// The application's own progress interface for longer pieces of work: a
// working context with a default text, nested stages, step messages, an
// abort request, and a result processor called on the GUI thread when the
// work is done.
#pragma once

namespace Vantrelle {
namespace QZA {

class ProgressMonitor
{
public:
    // The working contexts, 0 to 55; each has a default text.
    enum Context : int
    {
        ContextFirst = 0,
        ContextLast = 55
    };

    // The step messages, 0 to 29; 0 and 3 stand for the context's default
    // text.
    enum Message : int
    {
        MessageFirst = 0,
        MessageContextDefault = 0,
        MessageContextDefaultAlso = 3,
        MessageLast = 29
    };

    // What to do once the work is done; called on the GUI thread.
    class ResultProcessor
    {
    public:
        virtual void ProcessResult() = 0;

    protected:
        ~ResultProcessor() = default;
    };

    virtual void Init(Context context, bool allowAbortion, ResultProcessor* processor) = 0;
    virtual void Done() = 0;
    virtual bool Show(long long& min, long long& max) = 0;
    virtual void SetProgress(long long value) = 0;
    virtual void Hide() = 0;
    virtual bool Abort() = 0;
    virtual void SetMessage(Message message) = 0;

protected:
    // Monitors are owned by whoever starts the work, never deleted through
    // this interface.
    ~ProgressMonitor() = default;
};

} // namespace QZA
} // namespace Vantrelle
