// The packager control's widgets: the file and package-folder rows, the
// options group ("Content will be:") with the options that depend on
// "Protect content in-use" indented under it, the recipient-ID button, the
// branding pictures and HTML block, and the Secure / Cancel buttons.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/Components/CvCoreGUI/FileDropLineEdit.h"
#include "common/Components/CvCoreGUI/PackagerGUICtl.h"
#include "common/Components/CvCoreGUI/PictureButton.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/ui/UiServices.h"

namespace cv {
namespace {

// Sets a widget's object name and returns the same pointer, so one expression can create, name and
// store a widget; QObject::findChild can then find the widget by that name.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Makes a date editor with a drop-down calendar that uses the user's locale short date format;
// that format has no time sections, so only the date is shown and typed.
QDateTimeEdit* datePicker(QWidget* parent, const char* name) {
  auto* picker = named(new QDateTimeEdit(parent), name);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  return picker;
}

}  // namespace

// Builds the whole widget tree under one new box and connects every signal to this control's
// handlers. Each call makes a fresh tree and points the QPointer fields at it, and those fields
// turn null if Qt deletes the widgets.
QWidget* PackagerGUICtl::makeWidget(QWidget* parent) {
  auto* box = named(new QWidget(parent), "PackagerGUICtl");
  auto* top = new QVBoxLayout(box);

  // Branding: the logo and the powered-by picture.
  auto* header = new QHBoxLayout;
  pictureLogo_ = named(new QLabel(box), "PictureLogo");
  pictureLogo_->setAccessibleName("Logo");
  // The logo and the powered-by picture both start hidden, so they take no room in the header
  // until something makes them visible.
  pictureLogo_->setVisible(false);
  picturePoweredBy_ = named(new PictureButton(box), "PicturePoweredBy");
  picturePoweredBy_->setText("Powered by Corvane");
  picturePoweredBy_->setAccessibleName("Powered by Corvane");
  picturePoweredBy_->setToolTip(kMakerWebAddress);
  picturePoweredBy_->setVisible(false);
  // The click handler captures nothing, so it only opens the fixed address and never touches the
  // control.
  picturePoweredBy_->onClick = [] { OpenUrlInBrowser(kMakerWebAddress); };
  header->addWidget(pictureLogo_);
  header->addStretch(1);
  header->addWidget(picturePoweredBy_, 0, Qt::AlignBottom);
  top->addLayout(header);

  // What to secure and where the package goes.
  auto* files = new QGridLayout;
  auto* fileLabel = named(new QLabel("File(s) to &secure:", box), "FileLabel");
  textFile_ = named(new FileDropLineEdit(box), "TextFile");
  // The buddy lets the label's &-mnemonic, Alt+S here, move focus into the file box; the Save-in
  // label does the same with Alt+O.
  fileLabel->setBuddy(textFile_);
  commandBrowse_ = named(new QPushButton("&Browse...", box), "CommandBrowse");
  auto* saveInLabel = named(new QLabel("Save secure file in f&older:", box), "SaveInLabel");
  textSaveIn_ = named(new FileDropLineEdit(box), "TextSaveIn");
  saveInLabel->setBuddy(textSaveIn_);
  commandBrowseSaveIn_ = named(new QPushButton("Bro&wse...", box), "CommandBrowseSaveIn");
  files->addWidget(fileLabel, 0, 0);
  files->addWidget(textFile_, 0, 1);
  files->addWidget(commandBrowse_, 0, 2);
  files->addWidget(saveInLabel, 1, 0);
  files->addWidget(textSaveIn_, 1, 1);
  files->addWidget(commandBrowseSaveIn_, 1, 2);
  files->setColumnStretch(1, 1);
  // Room for a usual path at the window's first size; the boxes grow with it.
  const int pathWidth = textFile_->fontMetrics().averageCharWidth() * 44;
  textFile_->setMinimumWidth(pathWidth);
  textSaveIn_->setMinimumWidth(pathWidth);
  top->addLayout(files);

  // The options.
  auto* options = named(new QGroupBox("Content will be:", box), "Label1");
  auto* grid = new QGridLayout(options);
  checkPassword_ = named(new QCheckBox("&Password to open content initially", options), "CheckPassword");
  checkPassword_->setToolTip("Applies to initial file reception only.");
  textPassword_ = named(new QLineEdit(options), "TextPassword");
  textPassword_->setEchoMode(QLineEdit::Password);
  textPassword_->setAccessibleName("Password");
  checkSetPermissions_ = named(new QCheckBox("Protect content &in-use", options), "CheckSetPermissions");
  checkSetPermissions_->setToolTip("Permissions do not apply with Encrypt Only");
  // "Protect content in-use" starts checked before anything else has set the options.
  checkSetPermissions_->setChecked(true);
  checkPrinting_ = named(new QCheckBox("Allow recipient to p&rint content", options), "CheckPrinting");
  checkAccessedOn_ = named(new QCheckBox("&Accessible on:", options), "CheckAccessedOn");
  dtAccessedOn_ = datePicker(options, "DTPickerAccessedOn");
  checkShreddedAfter_ = named(new QCheckBox("S&hredded after:", options), "CheckShreddedAfter");
  dtShreddedAfter_ = datePicker(options, "DTPickerShreddedAfter");
  checkReadFor_ = named(new QCheckBox("&Viewable for:", options), "CheckReadFor");
  textReadForHours_ = named(new QLineEdit(options), "TextReadForHours");
  // The validator accepts only whole numbers from 0 to 99999, which is at most five digits. An
  // empty box still counts as intermediate input, so the box can be left blank.
  textReadForHours_->setValidator(new QIntValidator(0, 99999, textReadForHours_));
  textReadForHours_->setAccessibleName("Hours");
  labelHours_ = named(new QLabel("hrs", options), "LabelHours");
  labelHours_->setBuddy(textReadForHours_);
  textReadForMins_ = named(new QLineEdit(options), "TextReadForMins");
  textReadForMins_->setValidator(new QIntValidator(0, 99999, textReadForMins_));
  textReadForMins_->setAccessibleName("Minutes");
  labelMins_ = named(new QLabel("mins", options), "LabelMins");
  labelMins_->setBuddy(textReadForMins_);
  // Room for five digits, not the whole row.
  const int digits = textReadForHours_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16;
  textReadForHours_->setMaximumWidth(digits);
  textReadForMins_->setMaximumWidth(digits);
  auto* readFor = new QHBoxLayout;
  readFor->addWidget(textReadForHours_);
  readFor->addWidget(labelHours_);
  readFor->addWidget(textReadForMins_);
  readFor->addWidget(labelMins_);
  readFor->addStretch(1);

  // Column 0 is the indent of the options that "Protect content in-use"
  // enables.
  const int indent = checkSetPermissions_->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 8;
  grid->setColumnMinimumWidth(0, indent);
  // The password check spans columns 0–1 so it starts at the left edge, like "Protect content
  // in-use". Its text box sits in column 2, together with the date pickers and the hours row.
  grid->addWidget(checkPassword_, 0, 0, 1, 2);
  grid->addWidget(textPassword_, 0, 2);
  grid->addWidget(checkSetPermissions_, 1, 0, 1, 3);
  grid->addWidget(checkPrinting_, 2, 1, 1, 2);
  grid->addWidget(checkAccessedOn_, 3, 1);
  grid->addWidget(dtAccessedOn_, 3, 2);
  grid->addWidget(checkShreddedAfter_, 4, 1);
  grid->addWidget(dtShreddedAfter_, 4, 2);
  grid->addWidget(checkReadFor_, 5, 1);
  grid->addLayout(readFor, 5, 2);
  grid->setColumnStretch(2, 1);
  top->addWidget(options);

  auto* ids = new QHBoxLayout;
  commandSelectReceiverIDS_ =
      named(new QPushButton("Select Receiver I&Ds...", box), "CommandSelectReceiverIDS");
  ids->addWidget(commandSelectReceiverIDS_);
  ids->addStretch(1);
  top->addLayout(ids);

  webBrowser1_ = named(new QTextBrowser(box), "WebBrowser1");
  // With link opening off, the browser does not navigate within itself; it still emits
  // anchorClicked, and the handler passes the address to the platform's web opener.
  webBrowser1_->setOpenLinks(false);
  webBrowser1_->setAccessibleName("Information");
  webBrowser1_->setVisible(false);
  QObject::connect(webBrowser1_, &QTextBrowser::anchorClicked, [](const QUrl& url) {
    plat::ui::uiServices()->openWebAddress(url.toString().toStdString());
  });
  top->addWidget(webBrowser1_, 1);

  auto* buttons = named(new QDialogButtonBox(box), "ButtonBox");
  // The roles let the button box order the buttons in the platform's usual way. Secure is the
  // default button, so Enter presses it, but it starts disabled.
  commandSecureFiles_ = named(buttons->addButton("Secure &File(s)", QDialogButtonBox::AcceptRole),
                              "CommandSecureFiles");
  commandSecureFiles_->setDefault(true);
  commandSecureFiles_->setEnabled(false);
  commandCancel_ = named(buttons->addButton("Cancel", QDialogButtonBox::RejectRole), "CommandCancel");
  top->addWidget(buttons);

  // Reading order for the keyboard.
  QWidget* order[] = {textFile_, commandBrowse_, textSaveIn_, commandBrowseSaveIn_,
                      checkPassword_, textPassword_, checkSetPermissions_, checkPrinting_,
                      checkAccessedOn_, dtAccessedOn_, checkShreddedAfter_, dtShreddedAfter_,
                      checkReadFor_, textReadForHours_, textReadForMins_,
                      commandSelectReceiverIDS_, commandSecureFiles_, commandCancel_};
  // Links each widget to the one after it, from order[0]→order[1] onward: 17 links for 18 widgets.
  // Starting at 1 keeps order[i - 1] in range.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  // What clicks and changes do.
  QObject::connect(commandBrowse_, &QPushButton::clicked, [this] { browseForFiles(); });
  QObject::connect(commandBrowseSaveIn_, &QPushButton::clicked, [this] { browseSaveIn(); });
  // A drop on the file box passes every dropped path to chooseFiles. A drop on the folder box is
  // used only when it is exactly one path to an existing directory; anything else is ignored.
  textFile_->onFilesDropped = [this](const std::vector<std::string>& f) { chooseFiles(f); };
  textSaveIn_->onFilesDropped = [this](const std::vector<std::string>& f) {
    if (f.size() == 1 && DoesDirectoryExist(f[0])) chooseSaveInFolder(f[0]);
  };
  QObject::connect(textFile_, &QLineEdit::textChanged, [this] { fileTextChanged(); });
  QObject::connect(textSaveIn_, &QLineEdit::textChanged, [this] { UpdateSecureButton(); });
  // clicked fires only for user clicks, while toggled also fires for setChecked, so the dependent
  // options follow changes made in code too. A user click on "Protect content in-use" emits
  // toggled first, so updateDependentOptions runs before setPermissionsClicked.
  QObject::connect(checkSetPermissions_, &QCheckBox::clicked, [this] { setPermissionsClicked(); });
  for (QCheckBox* check : {checkPassword_.data(), checkReadFor_.data(), checkAccessedOn_.data(),
                           checkShreddedAfter_.data(), checkSetPermissions_.data()})
    QObject::connect(check, &QCheckBox::toggled, [this] { updateDependentOptions(); });
  QObject::connect(commandSelectReceiverIDS_, &QPushButton::clicked, [this] { selectReceiverIDs(); });
  QObject::connect(commandSecureFiles_, &QPushButton::clicked, [this] { SecureFiles(); });
  QObject::connect(commandCancel_, &QPushButton::clicked, [this] { CommandCancelClick(); });
  // The platform's help key opens the using-help. The WidgetWithChildrenShortcut context makes it
  // fire only while focus is inside this box or its children.
  auto* help = new QShortcut(QKeySequence::HelpContents, box);
  help->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(help, &QShortcut::activated, [this] { DisplayHelpUsing(); });

  // toggled fires only on later changes, so this call makes the enabled states match the initial
  // checks before the widget is shown.
  updateDependentOptions();
  return box;
}

}  // namespace cv
