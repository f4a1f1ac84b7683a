// The "Security" page: whether the PDF is encrypted, its owner and user
// passwords and its permissions. The only page that validates: it refuses
// what the engine could not encrypt with, before anything is saved.
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {

// The owner and user passwords. When the credential store could not give a
// password (or did not take it), a warning below the fields says so. An
// empty field that stands for a password the store could not give keeps
// that password's place until the user types into it: saving then leaves
// it as it is, so the file goes on asking for it.
class CreationPasswordsGroupBox : public OptionsDialogKit::GroupBox
{
    Q_OBJECT

public:
    CreationPasswordsGroupBox(const QString& title, MintorOptions& options, QWidget* parent);

    virtual void LoadSettings();
    virtual void SaveSettings();

    QString GetOwner() const;
    QString GetUser() const;
    // The field is empty and stands for a kept password that could not be
    // read.
    bool IsOwnerUnreadable() const;
    bool IsUserUnreadable() const;
    // The warning's text; empty (and the warning hidden) when there is
    // nothing to say.
    QString GetStateText() const;
    void SetEnable(bool enable);

signals:
    void OwnerContentChanged();

private:
    void UpdateState();

    MintorOptions& m_Options;
    OptionsDialogKit::LineEdit* m_Owner;
    OptionsDialogKit::LineEdit* m_User;
    OptionsDialogKit::Label* m_State;
    // What the store did with each password, as loaded; an edit of the
    // field ends it.
    Mintor::Options::Security::PasswordKeeping m_OwnerKeeping = Mintor::Options::Security::KeepingNormal;
    Mintor::Options::Security::PasswordKeeping m_UserKeeping = Mintor::Options::Security::KeepingNormal;

    friend class PDFCreationSecurityTabWidget;
};

class CreationPermissionsGroupBox : public OptionsDialogKit::GroupBox
{
    Q_OBJECT

public:
    CreationPermissionsGroupBox(const QString& title, MintorOptions& options, QWidget* parent);

    virtual void LoadSettings();
    virtual void SaveSettings();

    void SetEnable(bool enable);

private:
    MintorOptions& m_Options;
    OptionsDialogKit::CheckBox* m_AllowPrint;
    OptionsDialogKit::CheckBox* m_AllowCopyContent;
    OptionsDialogKit::CheckBox* m_AllowModifyDocument;
    OptionsDialogKit::CheckBox* m_AllowAddComments;
    OptionsDialogKit::CheckBox* m_LowResPrintOnly;
    OptionsDialogKit::CheckBox* m_AllowCopyContentForAccessibility;
    OptionsDialogKit::CheckBox* m_AllowFillForms;
    OptionsDialogKit::CheckBox* m_AllowAssembleDocument;

    friend class PDFCreationSecurityTabWidget;
};

class PDFCreationSecurityTabWidget : public PDFCreationOptionsDialogTabWidget
{
    Q_OBJECT

public:
    PDFCreationSecurityTabWidget(MintorOptions& options, QWidget* parent);

    void LoadSettings() override;
    void SaveSettings() override;
    // Without encryption anything goes. With it the owner password must be
    // set and differ from the user password, and both must be passwords the
    // engine accepts (at most 32 bytes of UTF-8, no control bytes); a
    // refusal is shown in a warning box. A field that stands for a kept
    // password the store could not give counts as set.
    bool IsValuesValid() override;

    // The text of the refusal of a password, or empty when the engine takes
    // it; name is the field's name as shown ("Owner" or "User").
    static QString CheckPassword(const QString& password, const QString& name);

public slots:
    void DoEnabling();

private:
    OptionsDialogKit::CheckBox* m_SecurePDF;
    CreationPasswordsGroupBox* m_Passwords;
    CreationPermissionsGroupBox* m_Permissions;
};

} // namespace QZA
} // namespace Vantrelle
