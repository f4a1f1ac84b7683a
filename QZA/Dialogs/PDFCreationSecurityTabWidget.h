// The "Security" page: whether the PDF is encrypted, its owner and user
// passwords and its permissions. The only page that validates: it refuses
// what the engine could not encrypt with, before anything is saved.
#pragma once

#include "QZA/Dialogs/PDFCreationOptionsDialogTabWidget.h"

namespace Vantrelle {
namespace QZA {

class CreationPasswordsGroupBox : public OptionsDialogKit::GroupBox
{
    Q_OBJECT

public:
    CreationPasswordsGroupBox(const QString& title, MintorOptions& options, QWidget* parent);

    virtual void LoadSettings();
    virtual void SaveSettings();

    QString GetOwner() const;
    QString GetUser() const;
    void SetEnable(bool enable);

signals:
    void OwnerContentChanged();

private:
    MintorOptions& m_Options;
    OptionsDialogKit::LineEdit* m_Owner;
    OptionsDialogKit::LineEdit* m_User;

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
    // refusal is shown in a warning box.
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
