#pragma once
// The animation-speed dialog and the three information dialogs of the Help menu.
#include "platform/controls.h"
#include "platform/forms.h"

// The speed of the opponents' card slides; the only dialog shown without
// blocking the main window.
class FAnimate : public FormOf<FAnimate> {
    Q_OBJECT
public:
    FAnimate();
    ControlArray<Label> lblAnim;
    HScrollBar* scrAnim = nullptr;
    ControlArray<CommandButton> cmdAnim;
    void cmdAnim_Click(int16_t Index);

protected:
    void Form_Load() override;
};

class FAbout : public FormOf<FAbout> {
    Q_OBJECT
public:
    FAbout();
    Image* imgAbout = nullptr;
    ControlArray<Label> lblAbout;
    CommandButton* cmdAbout = nullptr;
    void cmdAbout_Click();

protected:
    void Form_Load() override;
};

class FContact : public FormOf<FContact> {
    Q_OBJECT
public:
    FContact();
    ControlArray<Label> lblContact;
    ControlArray<Label> lblRegister;
    Shape* Shape1 = nullptr;
    CommandButton* cmdContact = nullptr;
    void cmdContact_Click();

protected:
    void Form_Load() override;
};

class FDistribute : public FormOf<FDistribute> {
    Q_OBJECT
public:
    FDistribute();
    Image* Image1 = nullptr;
    Label* lblDistribute = nullptr;
    Shape* Shape1 = nullptr;
    CommandButton* cmdDistribute = nullptr;
    void cmdDistribute_Click();

protected:
    void Form_Load() override;
};

// The maker's addresses, shown by the information dialogs.
namespace maker {
inline const QString Name = QStringLiteral("Tovik Software");
inline const QString WebAddress = QStringLiteral("www.tovik.example.com");
inline const QString WebPage = QStringLiteral("https://www.tovik.example.com/morlek/");
inline const QString EMail = QStringLiteral("morlek@tovik.example.com");
inline const QString ScoresEMail = QStringLiteral("scores@tovik.example.com");
}  // namespace maker
