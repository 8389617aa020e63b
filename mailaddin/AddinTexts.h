// The add-in's texts: titles, questions and messages shown to the user.
#pragma once

namespace hxlolpi {

inline constexpr char kTitle[] = "Corvane Outlook Plugin";

inline constexpr char kCaptionSecureAttachment[] = "Secure Attachment";
inline constexpr char kTipSecureAttachment[] = "Attaches a Secured File to Email";
inline constexpr char kCaptionSecureBody[] = "Secure Email Body";
inline constexpr char kTipSecureBody[] = "Secure Email Body as Attachment";

inline constexpr char kPackagerRunning[] =
    "Corvane Packager is currently running.  Please close the packager and try again.";
inline constexpr char kCannotConnect[] = "Outlook Plugin Error: Cannot connect to Outlook";

// Asked at connection when Word is the mail editor (Outlook 2000 key).
inline constexpr char kConnectQuestion[] =
    "Corvane Desktop needs to make changes to your "
    "Outlook email editor settings before you can send a secured "
    "email attachment.  For this change to take effect Outlook "
    "will be closed and you will need to restart it manually.  Do you wish to proceed?";
inline constexpr char kConnectDeclined[] =
    "You will not be able to send secure email "
    "attachments until Word is disabled as your email editor.";

// Asked on Secure Attachment by the host version 10.0.0.6515 (Outlook 2002 key).
inline constexpr char kAttachQuestion[] =
    "To use the Corvane Software plug-ins, you must disable MS Word as your e-mail editor.\n"
    "(Alternatively, you can upgrade to Outlook 2003.)\n"
    "Would you like to disable Word as your e-mail editor?\n"
    "(If yes, Outlook will close. You must then manually restart it.)";
inline constexpr char kAttachDeclined[] =
    "You will not be able to send secure emails until Word is disabled as your email editor.";

inline constexpr char kGuidance[] =
    "To secure email body AND attachment:\n"
    "First, compose your message, click [Secure Email Body], and set the permissions.\n"
    "Next, click [Secure Attachment], select a file, and set its permissions.";

// The host versions whose editor is checked on Secure Attachment.
inline constexpr char kOutlook2002Build[] = "10.0.0.6515";

// The desktop program's running-instance name (plat::RunningInstance).
inline constexpr char kPackagerInstance[] = "CorvanePackager";

// The packager dialog's class.
inline constexpr char kPackagerGuiProgId[] = "CvCoreGUI.PackagerGUI";

}  // namespace hxlolpi
