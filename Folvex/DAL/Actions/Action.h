// The base of every action of the access layer: its kind, the document core
// it belongs to, and the actions that follow it (its /Next chain).
//
// Actions are values. A wrapped action copies what it needs out of the
// dictionary when it is built (OtherAction alone keeps the dictionary); a
// new action receives everything in its constructor. Nothing changes an
// action afterwards: to change one, build a new one and store what its
// MakeADPObject gives.
//
// The /Next chain is read depth first while the action is built. A chain
// that loops or joins itself, or nests deeper than ADP::MaxTreeDepth, is
// ERR_PDF_STRUCTURE; an entry that cannot be read as an action at all is
// left out with a warning.
#pragma once

#include <limits>
#include <vector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include "Folvex/ADP/Actions/Dictionary_Action.h"
#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"
#include "Folvex/ADP/Forms/Dictionary_InteractiveForm_Field.h"
#include "Folvex/DAL/Core/Core.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class FormField;

class Action : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<Action> Ptr;
    typedef boost::shared_ptr<const Action> ConstPtr;
    // The kinds, numbered as the typed dictionary numbers /S.
    typedef ADP::Dictionary_Action::S Type;

    // The kind of an action whose /S is absent or names no kind the library
    // knows. It is outside the table on purpose, so that no caller takes
    // such an action for a go-to.
    static constexpr Type Unknown = static_cast<Type>(std::numeric_limits<std::uint32_t>::max());

    virtual ~Action();

    // The action of the dictionary's kind. An empty handle is
    // ERR_WRONG_PARAM; a kind above the table's last one ERR_INCONSISTENCY
    // with the kind; a handle that names something other than an action
    // dictionary ERR_PDF_STRUCTURE with its object number and generation.
    // A null core fails in the constructors with ERR_WRONG_PARAM. Kinds
    // without a class of their own are carried as an OtherAction; so is an
    // action its own class refuses (a malformed entry, a field or screen
    // that is gone), with the class's failure as a warning, so that one
    // malformed action never fails its holder or its chain. A /Next chain
    // that loops still fails.
    static Ptr Create(ADP::Dictionary_ActionPtr action, Core::Ptr core);

    Type GetType() const { return m_Type; }

    // A new dictionary holding /Next only; each kind adds /S and its keys.
    virtual ADP::Dictionary_ActionPtr MakeADPObject() const;

    // Actions are never compared by content: every pair differs, an action
    // and itself included.
    bool operator==(const Action&) const { return false; }
    bool operator!=(const Action&) const { return true; }

protected:
    // Wraps action (kind is not compared with its /S: each kind checks its
    // own) and reads the /Next chain. An empty handle or a null core is
    // ERR_WRONG_PARAM.
    Action(Type kind, ADP::Dictionary_ActionPtr action, Core::Ptr core);
    // A new action without /Next. A null core is ERR_WRONG_PARAM.
    Action(Type kind, Core::Ptr core);
    // Wraps action with a /Next chain already read for it (see ChainRead).
    // An empty handle or a null core is ERR_WRONG_PARAM.
    Action(Type kind, ADP::Dictionary_ActionPtr action, Core::Ptr core, std::vector<Ptr> next);

    const Core::Ptr& GetCore() const { return m_Core; }

    // ---- The /Fields lists of form actions (FormActionFields.cpp) ----
    typedef ADP::Array<ADP::Dictionary_InteractiveForm_FieldPtr, ADP::TextStringPtr> FieldArray;
    typedef ADP::Memory::SwapablePtr<FieldArray> FieldArrayPtr;
    typedef std::vector<boost::shared_ptr<FormField>> FieldList;

    // Empties out, then gives one form field (FormField::Create) per widget
    // of every terminal field at or below each item of fields, in array
    // order: a field named by reference, or by its fully qualified name
    // (partial names joined by dots, matched exactly from the roots of the
    // form). An empty handle gives nothing. An item that is neither is
    // ERR_PDF_STRUCTURE with its index; an empty name, a document without a
    // form, or a name that matches no field ERR_PDF_STRUCTURE; a widget no
    // page lists ERR_WRONG_PARAM. The walks of the field tree fail as
    // FormFields.h says. A null core is ERR_WRONG_PARAM.
    void FormReadFields(const Core::Ptr& core, const FieldArrayPtr& fields, FieldList& out) const;
    // Appends the terminal field of each entry, in order, by reference (a
    // field listed with two widgets is written twice); an empty list leaves
    // the array untouched. An empty handle is ERR_WRONG_PARAM, and so is an
    // empty entry.
    void FormWriteFields(const FieldList& list, const FieldArrayPtr& fields) const;

    // The dictionary behind the handle, loaded. An empty handle is
    // ERR_WRONG_PARAM; one that names something other than an action
    // dictionary ERR_PDF_STRUCTURE with its object number and generation.
    static const ADP::Dictionary_Action& Read(const ADP::Dictionary_ActionPtr& action);

    // What the class of an action under construction read of the action's
    // /Next chain. Create opens one around the class, so that an action the
    // class refuses after reading the chain is carried with that very chain
    // and not read again: otherwise every refused link would read the rest
    // of the chain twice over, and a chain of refused links would take time
    // doubling with each link. One record per thread is under way at each
    // depth of the chain.
    class ChainRead : private boost::noncopyable
    {
    public:
        explicit ChainRead(const ADP::Dictionary_ActionPtr& action);
        ~ChainRead();

        // Whether the chain was read whole, and whether reading it failed
        // (the class then failed with the chain's failure).
        bool Read() const { return m_State == State::Read; }
        bool Failed() const { return m_State == State::Failed; }
        // The actions read; left empty.
        std::vector<Ptr> TakeNext() { return std::move(m_Next); }

    private:
        friend class Action;
        enum class State { Open, Claimed, Read, Failed };
        ADP::Dictionary_ActionPtr m_Action;
        ChainRead* m_Outer;
        State m_State = State::Open;
        std::vector<Ptr> m_Next;
        // The innermost record under way on this thread.
        static thread_local ChainRead* s_innermost;

        // The innermost record when it is action's and no constructor took
        // it yet, now taken; else null.
        static ChainRead* Claim(const ADP::Dictionary_ActionPtr& action);
    };

private:
    std::vector<Ptr> m_Next;
    Type m_Type;
    Core::Ptr m_Core;

    void ReadNext(const ADP::Dictionary_Action& action);
};

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
