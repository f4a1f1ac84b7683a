/*
 * Edits the security part of the options: the encryption switch, two passwords and the
 * permissions. The page and its two group boxes work on the same MintorOptions object, and the
 * page uses the boxes' private widgets as their friend. A toggle of the switch or a change of the
 * owner text leads to DoEnabling, which decides what can be edited. SaveSettings checks nothing,
 * so the caller has to ask IsValuesValid first. Each password also carries a state from the
 * credential store, since an empty field can mean either no password or one that could not be
 * read.
 */
#include "QZA/Dialogs/PDFCreationSecurityTabWidget.h"

#include <string>

#include <QFormLayout>
#include <QGridLayout>
#include <QStringList>
#include <QVBoxLayout>

#include "Mintor/OptionRules.h"
#include "QZA/Common/UIScale.h"
#include "QZA/Dialogs/MessageDialog.h"
#include "QZA/PDFCreation/MintorOptions.h"

namespace Vantrelle {
namespace QZA {
CreationPasswordsGroupBox::CreationPasswordsGroupBox(const QString& title, MintorOptions& options, QWidget* parent)
    : OptionsDialogKit::GroupBox(title, parent), m_Options(options)
{
    using namespace OptionsDialogKit;
    m_Owner = new LineEdit(this);
    m_Owner->setObjectName(QStringLiteral("owner"));
    m_Owner->setEchoMode(QLineEdit::Password);
    m_User = new LineEdit(this);
    m_User->setObjectName(QStringLiteral("user"));
    m_User->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout(this);
    form->setSpacing(GetUIScaledSize(10));
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(new Label(QObject::tr("Owner:"), this), m_Owner);
    form->addRow(new Label(QObject::tr("User:"), this), m_User);
    m_State = new Label(QString(), this);
    m_State->setObjectName(QStringLiteral("passwordState"));
    // Plain text keeps the newline that UpdateState puts between two messages as a line break.
    m_State->setTextFormat(Qt::PlainText);
    m_State->setWordWrap(true);
    m_State->hide();
    form->addRow(m_State);

    // textChanged is also emitted for setText, so loading a different owner password updates the
    // enabling as well.
    connect(m_Owner, &QLineEdit::textChanged, this, &CreationPasswordsGroupBox::OwnerContentChanged);
    // Typing replaces what the store could not give or take; the signal goes
    // out again once that state is reset, so the enabling never sees the old
    // one (running it twice changes nothing).
    connect(m_Owner, &QLineEdit::textEdited, this, [this] {
        // Deleting what was typed does not bring the old state back: after typing "a" and removing
        // it, the field is empty but KeepingNormal, so it counts as no password and saving writes
        // the empty text.
        m_OwnerKeeping = Mintor::Options::Security::KeepingNormal;
        UpdateState();
        emit OwnerContentChanged();
    });
    // OwnerContentChanged is not emitted here, as the user password has no part in what DoEnabling
    // enables.
    connect(m_User, &QLineEdit::textEdited, this, [this] {
        m_UserKeeping = Mintor::Options::Security::KeepingNormal;
        UpdateState();
    });
}

void CreationPasswordsGroupBox::LoadSettings()
{
    const MintorOptions::Security& security = m_Options.GetSecurity();
    // Both states are set before the texts, because setText can run DoEnabling at once through
    // textChanged, and that asks IsOwnerUnreadable. The states survive the two calls since setText
    // does not emit textEdited.
    m_OwnerKeeping = security.GetPasswordChangeKeeping();
    m_UserKeeping = security.GetPasswordOpenKeeping();
    m_Owner->setText(security.GetPasswordChange());
    m_User->setText(security.GetPasswordOpen());
    UpdateState();
}

void CreationPasswordsGroupBox::SaveSettings()
{
    MintorOptions::Security& security = m_Options.GetSecurity();
    // An untouched field of an unreadable password leaves it unreadable.
    if (!IsOwnerUnreadable())
        security.SetPasswordChange(m_Owner->text());
    // Judged apart from the owner password, so one can be written while the other stays
    // unreadable. A refused password is written from its field like a normal one.
    if (!IsUserUnreadable())
        security.SetPasswordOpen(m_User->text());
}

bool CreationPasswordsGroupBox::IsOwnerUnreadable() const
{
    // Both tests are needed: the state alone would ignore text that is in the field, and an empty
    // field alone may just mean that no password is set. KeepingRefused does not count.
    return m_OwnerKeeping == Mintor::Options::Security::KeepingUnreadable && m_Owner->text().isEmpty();
}

bool CreationPasswordsGroupBox::IsUserUnreadable() const
{
    return m_UserKeeping == Mintor::Options::Security::KeepingUnreadable && m_User->text().isEmpty();
}

QString CreationPasswordsGroupBox::GetStateText() const
{
    return m_State->text();
}

void CreationPasswordsGroupBox::UpdateState()
{
    using Keeping = Mintor::Options::Security::PasswordKeeping;
    // Takes up to two lines, the owner's first. With both passwords unreadable the label shows two
    // messages split by a newline; with KeepingNormal for both it gets none and is hidden.
    QStringList lines;
    const auto add = [&lines](Keeping keeping, const QString& unreadable, const QString& refused) {
        if (keeping == Mintor::Options::Security::KeepingUnreadable)
            lines << unreadable;
        else if (keeping == Mintor::Options::Security::KeepingRefused)
            lines << refused;
    };
    add(m_OwnerKeeping,
        QObject::tr("The owner password could not be read from the credential store. PDFs that are to be "
                    "encrypted are not created until it is entered again."),
        QObject::tr("The owner password could not be kept in the credential store. It is used until the "
                    "program ends."));
    add(m_UserKeeping,
        QObject::tr("The user password could not be read from the credential store. PDFs that are to be "
                    "encrypted are not created until it is entered again."),
        QObject::tr("The user password could not be kept in the credential store. It is used until the "
                    "program ends."));
    // Set even when there are no lines, so GetStateText returns empty text and not an earlier
    // warning.
    m_State->setText(lines.join(QLatin1Char('\n')));
    m_State->setVisible(!lines.isEmpty());
}

QString CreationPasswordsGroupBox::GetOwner() const
{
    return m_Owner->text();
}

QString CreationPasswordsGroupBox::GetUser() const
{
    return m_User->text();
}

void CreationPasswordsGroupBox::SetEnable(const bool enable)
{
    m_Owner->setEnabled(enable);
    m_User->setEnabled(enable);
}

CreationPermissionsGroupBox::CreationPermissionsGroupBox(const QString& title, MintorOptions& options,
                                                         QWidget* parent)
    : OptionsDialogKit::GroupBox(title, parent), m_Options(options)
{
    using namespace OptionsDialogKit;
    // The creation order sets Qt's default tab order: down the left column of the grid first, then
    // down the right one.
    m_AllowPrint = new CheckBox(QObject::tr("Allow &Printing"), this);
    m_AllowCopyContent = new CheckBox(QObject::tr("Allow Cop&ying Content"), this);
    m_AllowModifyDocument = new CheckBox(QObject::tr("Allow &Modifying Document"), this);
    m_AllowAddComments = new CheckBox(QObject::tr("Allow &Adding Comments"), this);
    m_LowResPrintOnly = new CheckBox(QObject::tr("Lo&w-resolution Printing Only"), this);
    m_AllowCopyContentForAccessibility = new CheckBox(QObject::tr("Allow Copying Content for Access&ibility"), this);
    m_AllowFillForms = new CheckBox(QObject::tr("Allow &Filling in Forms"), this);
    m_AllowAssembleDocument = new CheckBox(QObject::tr("Allow Assem&bling Document"), this);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(GetUIScaledSize(10));
    grid->addWidget(m_AllowPrint, 0, 0);
    grid->addWidget(m_LowResPrintOnly, 0, 1);
    grid->addWidget(m_AllowCopyContent, 1, 0);
    grid->addWidget(m_AllowCopyContentForAccessibility, 1, 1);
    grid->addWidget(m_AllowModifyDocument, 2, 0);
    grid->addWidget(m_AllowFillForms, 2, 1);
    grid->addWidget(m_AllowAddComments, 3, 0);
    grid->addWidget(m_AllowAssembleDocument, 3, 1);
}

void CreationPermissionsGroupBox::LoadSettings()
{
    const MintorOptions::Security& security = m_Options.GetSecurity();
    m_AllowPrint->setChecked(security.GetAllowPrint());
    m_AllowCopyContent->setChecked(security.GetAllowCopyContent());
    m_AllowModifyDocument->setChecked(security.GetAllowModifyDocument());
    m_AllowAddComments->setChecked(security.GetAllowAddComments());
    m_LowResPrintOnly->setChecked(security.GetLowResPrintOnly());
    m_AllowCopyContentForAccessibility->setChecked(security.GetAllowCopyContentForAccessibility());
    m_AllowFillForms->setChecked(security.GetAllowFillForms());
    m_AllowAssembleDocument->setChecked(security.GetAllowAssembleDocument());
}

void CreationPermissionsGroupBox::SaveSettings()
{
    MintorOptions::Security& security = m_Options.GetSecurity();
    // The permissions are written even if DoEnabling has disabled their boxes, so the choices are
    // still there when encryption is switched on again.
    security.SetAllowPrint(m_AllowPrint->isChecked());
    security.SetAllowCopyContent(m_AllowCopyContent->isChecked());
    security.SetAllowModifyDocument(m_AllowModifyDocument->isChecked());
    security.SetAllowAddComments(m_AllowAddComments->isChecked());
    security.SetLowResPrintOnly(m_LowResPrintOnly->isChecked());
    security.SetAllowCopyContentForAccessibility(m_AllowCopyContentForAccessibility->isChecked());
    security.SetAllowFillForms(m_AllowFillForms->isChecked());
    security.SetAllowAssembleDocument(m_AllowAssembleDocument->isChecked());
}

void CreationPermissionsGroupBox::SetEnable(const bool enable)
{
    // DoEnabling goes through the same boxes in a list of its own; a new permission has to be
    // added to both.
    for (QWidget* box : {m_AllowPrint, m_AllowCopyContent, m_AllowModifyDocument, m_AllowAddComments,
                         m_LowResPrintOnly, m_AllowCopyContentForAccessibility, m_AllowFillForms,
                         m_AllowAssembleDocument})
        box->setEnabled(enable);
}

PDFCreationSecurityTabWidget::PDFCreationSecurityTabWidget(MintorOptions& options, QWidget* parent)
    : PDFCreationOptionsDialogTabWidget(options, parent)
{
    m_SecurePDF = new OptionsDialogKit::CheckBox(QObject::tr("S&ecure PDF"), this);
    m_Passwords = new CreationPasswordsGroupBox(QObject::tr("Passwords"), options, this);
    m_Passwords->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    m_Permissions = new CreationPermissionsGroupBox(QObject::tr("Permissions"), options, this);
    m_Permissions->setAttribute(Qt::WA_LayoutUsesWidgetRect);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(GetUIScaledSize(10));
    layout->addWidget(m_SecurePDF);
    layout->addWidget(m_Passwords);
    layout->addWidget(m_Permissions);
    layout->addStretch();

    // toggled is emitted for setChecked too, not just for a click, so LoadSettings can trigger
    // DoEnabling before the passwords are loaded.
    connect(m_SecurePDF, &QAbstractButton::toggled, this, &PDFCreationSecurityTabWidget::DoEnabling);
    connect(m_Passwords, &CreationPasswordsGroupBox::OwnerContentChanged, this,
            &PDFCreationSecurityTabWidget::DoEnabling);
}

void PDFCreationSecurityTabWidget::DoEnabling()
{
    // The widgets themselves, not the boxes' own accessors.
    const bool secure = m_SecurePDF->isChecked();
    m_Passwords->m_Owner->setEnabled(secure);
    m_Passwords->m_User->setEnabled(secure);
    // Permissions need encryption and an owner password. With the switch on, an empty owner field
    // disables them under KeepingNormal but leaves them enabled under KeepingUnreadable, where the
    // field stands for a kept password. With the switch off they are disabled whatever the field
    // holds.
    const bool permissions = secure && (!m_Passwords->m_Owner->text().isEmpty() || m_Passwords->IsOwnerUnreadable());
    const CreationPermissionsGroupBox& p = *m_Permissions;
    for (QWidget* box : {p.m_AllowPrint, p.m_AllowCopyContent, p.m_AllowModifyDocument, p.m_AllowAddComments,
                         p.m_LowResPrintOnly, p.m_AllowCopyContentForAccessibility, p.m_AllowFillForms,
                         p.m_AllowAssembleDocument})
        box->setEnabled(permissions);
}

void PDFCreationSecurityTabWidget::LoadSettings()
{
    m_SecurePDF->setChecked(m_Options.GetSecurity().GetSecurePDF());
    m_Passwords->LoadSettings();
    m_Permissions->LoadSettings();
    // The signals come only with a change, so loading values equal to those shown would not update
    // the enabling. The call is last because it needs the switch, the owner text and the owner's
    // state.
    DoEnabling();
}

void PDFCreationSecurityTabWidget::SaveSettings()
{
    // The passwords and permissions below are saved with the switch off as well, so turning
    // encryption off does not erase them.
    m_Options.GetSecurity().SetSecurePDF(m_SecurePDF->isChecked());
    m_Passwords->SaveSettings();
    m_Permissions->SaveSettings();
}

QString PDFCreationSecurityTabWidget::CheckPassword(const QString& password, const QString& name)
{
    // The limit counts UTF-8 bytes and not characters. With the 32 bytes named in the header, 16
    // accented letters of two bytes each just fit, while 17 make 34 bytes and are refused.
    const QByteArray utf8 = password.toUtf8();
    // The length is passed explicitly so that a null character within the password does not cut
    // the copy short before the checks.
    const std::string bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (bytes.size() > Mintor::OptionRules::PASSWORD_MAX_BYTES)
        return QObject::tr("\"Security\": \"%1\" password must not be longer than %2 bytes")
            .arg(name)
            .arg(Mintor::OptionRules::PASSWORD_MAX_BYTES);
    if (Mintor::OptionRules::FindForbiddenPasswordByte(bytes) != std::string::npos)
        return QObject::tr("\"Security\": \"%1\" password must not contain control characters").arg(name);
    return QString();
}

bool PDFCreationSecurityTabWidget::IsValuesValid()
{
    if (!m_SecurePDF->isChecked())
        return true;
    const QString owner = m_Passwords->m_Owner->text();
    const QString user = m_Passwords->m_User->text();
    // A kept password that could not be read is set, but not known here.
    const bool ownerUnreadable = m_Passwords->IsOwnerUnreadable();
    const bool userUnreadable = m_Passwords->IsUserUnreadable();
    QString message;
    // The texts are compared only if neither password is unreadable: an unreadable owner and an
    // unset user password both give an empty text and would otherwise be refused as equal. "abc"
    // and "abc" are refused here, "abc" with an unset user password is not.
    if (owner.isEmpty() && !ownerUnreadable)
        message = QObject::tr("\"Security\": \"Owner\" password must not be empty");
    else if (!ownerUnreadable && !userUnreadable && owner == user)
        message = QObject::tr("\"Security\": \"User\" and \"Owner\" passwords must be different");
    else
        message = CheckPassword(owner, QObject::tr("Owner"));
    // Runs only if the owner password raised nothing, so a single warning is shown, for the first
    // rule broken.
    if (message.isEmpty())
        message = CheckPassword(user, QObject::tr("User"));
    if (message.isEmpty())
        return true;
    ShowWarningDialog(message, this, 0);
    return false;
}

} // namespace QZA
} // namespace Vantrelle
