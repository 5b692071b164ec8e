/*
 * Builds and runs a message or password dialog whose widgets are placed by hand, without Qt
 * layouts. The constructor measures the font and derives the kind, which selects beep and icon.
 * Build then creates the buttons, computes all sizes from the measured text and places everything.
 * It must run once, before ShowModal, because it adds the child widgets and sets the result that
 * Escape gives.
 */
#include "controls/zip/TZipDialogBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <vector>

#include "zip/text/ZipMessages.h"

namespace {

constexpr int kIconSize = 32;
constexpr int kPasswordChars = 80;
constexpr int kPasswordHeight = 15;
// Kinds below this index show an icon beside the text.
constexpr int kPasswordKind = 4;

// 64 characters: capitals, small letters, blanks and digits.
const char kSample[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789";
// The constructor divides the sample's width by 64, so a changed sample must keep that length.
static_assert(sizeof(kSample) - 1 == 64);

// An index outside 0 to 3 gives no value, and ShowModal then stays silent.
std::optional<platform::BeepKind> beepFor(int kindIndex) {
    switch (kindIndex) {
        case 0:
            return platform::BeepKind::Exclamation;
        case 1:
            return platform::BeepKind::Stop;
        case 2:
        case 3:
            return platform::BeepKind::Default;
        default:
            return std::nullopt;
    }
}

QStyle::StandardPixmap iconFor(int kindIndex) {
    switch (kindIndex) {
        case 1:
            return QStyle::SP_MessageBoxCritical;
        case 2:
            return QStyle::SP_MessageBoxInformation;
        case 3:
            return QStyle::SP_MessageBoxQuestion;
        default:
            return QStyle::SP_MessageBoxWarning;
    }
}

// Gives the caption as drawn, for measuring. Doubled ampersands are set aside as character 1
// first, or the removal of single ones would take them too: "Save && &Quit" becomes "Save & Quit".
QString withoutMnemonic(QString caption) {
    return caption.replace(QLatin1String("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QChar(1), QLatin1Char('&'));
}

}  // namespace

TZipDialogBox::TZipDialogBox(QWidget* owner, int context)
    : QDialog(owner), context_(zip::zipDialogContext(context)) {
    // The font must be set before the metrics are taken, since the average sizes come from it.
    setFont(QApplication::font("QMessageBox"));
    const QFontMetrics metrics(font());
    avgWidth_ = metrics.horizontalAdvance(QLatin1String(kSample)) / 64;
    avgHeight_ = metrics.height();
    kindIndex_ = zip::zipDialogKindIndex(context_);
    beepKind_ = beepFor(kindIndex_);
}

void TZipDialogBox::Build(const QString& title, const QString& text,
                          const zip::TMsgDlgButtons& buttons) {
    setLayoutDirection(QApplication::layoutDirection());
    setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    const QFontMetrics metrics(font());
    const int hMargin = horizontal(8);
    const int vMargin = vertical(8);
    const int hSpacing = horizontal(10);
    const int vSpacing = vertical(10);
    int buttonWidth = horizontal(50);
    const int buttonHeight = vertical(14);
    const int buttonGap = horizontal(4);
    const bool isPassword = DialogType() == zip::kZipDialogPassword;

    const zip::TMsgDlgBtn defaultButton = zip::zipDefaultButton(buttons);
    const zip::TMsgDlgBtn cancelButton = zip::zipCancelButton(buttons);
    escapeResult_ = zip::zipModalResult(cancelButton);
    std::vector<QPushButton*> created;
    // Buttons follow the order of this table, not that of the caller's set, and the same order
    // later serves for placing and tabbing.
    for (const zip::ZipDialogButton& entry : zip::zipDialogButtons()) {
        if (!buttons.contains(entry.button))
            continue;
        auto* button = new QPushButton(zip::LoadZipStr(entry.captionId), this);
        button->setObjectName(QStringLiteral("zadlg%1").arg(created.size() + 1));
        button->setDefault(entry.button == defaultButton);
        // Push buttons in a QDialog are auto-default unless told otherwise, and focus would then
        // make any of them the default. Turned off for the others, Enter stays with defaultButton.
        button->setAutoDefault(entry.button == defaultButton);
        button->setFocusPolicy(Qt::StrongFocus);
        const int result = entry.modalResult;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        // The widest caption sets one width for the whole row, never below the starting value.
        buttonWidth =
            std::max(buttonWidth, metrics.horizontalAdvance(withoutMnemonic(button->text())) + 8);
        created.push_back(button);
    }

    const QScreen* screen = QApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Long text wraps at half the available width, so at 512 pixels on a screen 1024 wide; the
    // measured height follows from the wrapping.
    const QRect measured = metrics.boundingRect(QRect(0, 0, available.width() / 2, 0),
                                                Qt::TextWordWrap | Qt::TextExpandTabs, text);
    const int textWidth = measured.width();
    int textHeight = measured.height();
    const bool hasIcon = kindIndex_ < kPasswordKind;
    int textLeft = hMargin;
    if (hasIcon) {
        textLeft += kIconSize + hSpacing;
        textHeight = std::max(textHeight, kIconSize);
    }
    const int count = static_cast<int>(created.size());
    // Three buttons of 75 with gaps of 6 take 3 * 75 + 2 * 6 = 237. Without buttons the formula
    // would give a negative gap, hence the 0.
    const int rowWidth = count == 0 ? 0 : count * buttonWidth + (count - 1) * buttonGap;
    int contentWidth = std::max(textLeft - hMargin + textWidth, rowWidth);
    int contentHeight = textHeight + buttonHeight;
    int buttonsTop = textHeight + vMargin + vSpacing;
    if (isPassword) {
        contentWidth = std::max(contentWidth, kPasswordChars * avgWidth_);
        password_ = new QLineEdit(this);
        password_->setObjectName(QStringLiteral("zadEdit"));
        password_->setEchoMode(QLineEdit::Password);
        // 42 is the character code of the asterisk, shown in place of the style's own password
        // mark.
        password_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        password_->setMaxLength(kPasswordChars);
        password_->setFocusPolicy(Qt::StrongFocus);
        password_->setGeometry(textLeft, textHeight + vMargin + vSpacing,
                               std::max(textWidth, kPasswordChars * avgWidth_), kPasswordHeight);
        contentHeight += kPasswordHeight + vMargin;
        // The field takes the place the buttons would have had, and they move below it. With a
        // text height of 32, a margin of 13 and a spacing of 16, the field starts at 61 and the
        // buttons at 61 + 15 + 16 = 92.
        buttonsTop += kPasswordHeight + vSpacing;
    }
    const int clientWidth = 2 * hMargin + contentWidth;
    const int clientHeight = contentHeight + vSpacing + 2 * vMargin;
    setFixedSize(clientWidth, clientHeight);
    // The available area need not begin at 0, so its origin is added. The dialog is centred on the
    // primary screen, not on its owner.
    move(available.x() + available.width() / 2 - clientWidth / 2,
         available.y() + available.height() / 2 - clientHeight / 2);

    if (hasIcon) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image"));
        image->setGeometry(hMargin, vMargin, kIconSize, kIconSize);
        image->setPixmap(style()->standardIcon(iconFor(kindIndex_)).pixmap(kIconSize, kIconSize));
    }
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("zadText"));
    label->setWordWrap(true);
    // Plain text keeps Qt from reading tags in a message as formatting.
    label->setTextFormat(Qt::PlainText);
    // Uses the measured height, not textHeight, which may have been raised to the icon's 32.
    label->setGeometry(textLeft, vMargin, textWidth, measured.height());

    int buttonLeft = (clientWidth - rowWidth) / 2;
    for (QPushButton* button : created) {
        button->setGeometry(buttonLeft, buttonsTop, buttonWidth, buttonHeight);
        buttonLeft += buttonWidth + buttonGap;
    }

    // The label and the field are placed by hand, so right-to-left reading mirrors them here.
    if (layoutDirection() == Qt::RightToLeft) {
        // In a client width of 400, a label 200 wide at 60 moves to 140, leaving 60 on its right.
        label->move(clientWidth - label->x() - label->width(), label->y());
        if (password_)
            password_->move(contentWidth - password_->x() - password_->width(), password_->y());
    }

    // Tabbing starts at the password field when there is one; otherwise the first button has no
    // predecessor and only begins the chain.
    QWidget* previous = password_;
    for (QPushButton* button : created) {
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    if (password_)
        password_->setFocus();
    else if (!created.empty())
        created.front()->setFocus();
}

QString TZipDialogBox::PwdText() const {
    return password_ ? password_->text() : QString();
}

int TZipDialogBox::ShowModal() {
    // The beep comes first because exec returns only once the dialog is closed.
    if (beepKind_)
        platform::beep(*beepKind_);
    return exec();
}

// QDialog calls this for Escape, and closing the window leads here too. Passing on the cancel
// button's result makes both look like a click on that button, where the base class would give 0.
void TZipDialogBox::reject() {
    done(escapeResult_);
}
