/*
 * Asks for the display choices in a modal dialog and turns them into display settings, with a bit
 * mask as the link between the two. runSetupDialog shows the controls described by
 * setupDialogTemplate and, on OK, ORs one bit per checked control into the caller's mask;
 * decodeLaunchOptions later reads that mask. Bits are only added, so a mask that should reflect
 * one dialog alone has to start at 0.
 */
#include "app/launch_options.h"

#include "platform/dialog.h"

uint32_t launchOptions = 0;

void decodeLaunchOptions(uint32_t options, DisplaySettings& settings) {
    // The else chain settles a mask with several size bits: kOptionMedium and kOptionHigh together
    // give 800 x 600.
    if (options & kOptionLow) {
        settings.width = 640;
        settings.height = 480;
    } else if (options & kOptionMedium) {
        settings.width = 800;
        settings.height = 600;
    } else if (options & kOptionHigh) {
        settings.width = 1024;
        settings.height = 768;
    }
    if (options & kOption16Bit) {
        settings.colorDepth = 16;
    } else if (options & kOption32Bit) {
        settings.colorDepth = 32;
    }
    // Unlike size and depth, these two are written whatever the mask holds: a mask of 0 means
    // fullscreen without music.
    settings.fullscreen = (options & kOptionWindowed) == 0;
    settings.music = (options & kOptionMusic) != 0;
}

// ---------------------------------------------------------------------------
// The "Setup" dialog: 168 x 103 dialog units, controls in tab order.
// ---------------------------------------------------------------------------
namespace {

// The dialog's resource id in the Windows program.
constexpr int kSetupDialogResource = 101;
// The radio groups are passed to checkRadioButton by first and last id, so the ids within a group
// should stay consecutive.
constexpr int kIdLow = 1000;
constexpr int kIdMedium = 1001;
constexpr int kIdHigh = 1002;
constexpr int kId16Bit = 1005;
constexpr int kId32Bit = 1006;
constexpr int kIdMusic = 1007;
constexpr int kIdWindowed = 1008;

}  // namespace

const platform::DialogTemplate& setupDialogTemplate() {
    using platform::ControlKind;
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const platform::DialogTemplate dialog{
        kSetupDialogResource, "Setup", 168, 103,
        {
            {platform::kCommandOk, ControlKind::DefaultPushButton, "&OK", 104, 16, 57, 19, false},
            {platform::kCommandCancel, ControlKind::PushButton, "&Skip Demo", 104, 40, 57, 14, false},
            {kIdLow, ControlKind::RadioButton, "&Low (640 x 480)", 13, 21, 67, 10, true},
            {kIdMedium, ControlKind::RadioButton, "&Medium (800 x 600)", 13, 31, 78, 10, false},
            {kIdHigh, ControlKind::RadioButton, "&High (1024 x 768)", 13, 42, 72, 10, false},
            {-1, ControlKind::GroupBox, "Resolution", 7, 13, 88, 42, false},
            {kId16Bit, ControlKind::RadioButton, "&16 bit", 13, 67, 33, 10, true},
            {kId32Bit, ControlKind::RadioButton, "&32 bit", 13, 77, 33, 10, false},
            {-1, ControlKind::GroupBox, "Color Depht", 7, 57, 88, 32, false},
            {-1, ControlKind::GroupBox, "Misc", 104, 57, 57, 32, false},
            {kIdMusic, ControlKind::CheckBox, "M&usic", 110, 66, 35, 10, false},
            {kIdWindowed, ControlKind::CheckBox, "&Windowed", 110, 77, 50, 10, false},
        }};
    return dialog;
}

namespace {

// Controls tested by the OK handler, in order, with the bit each one sets.
struct ControlBit {
    int id;
    uint32_t bit;
};
// A new option control needs an entry here as well as in the template, or the OK handler ignores
// it.
constexpr ControlBit kControlBits[] = {
    {kIdLow, kOptionLow},       {kIdMedium, kOptionMedium}, {kIdHigh, kOptionHigh},
    {kId16Bit, kOption16Bit},   {kId32Bit, kOption32Bit},   {kIdMusic, kOptionMusic},
    {kIdWindowed, kOptionWindowed},
};

}  // namespace

SetupResult runSetupDialog(uint32_t& options) {
    platform::DialogProcedure procedure;
    // The starting choices: OK without a change adds 1 + 8 + 32 = 41, which decodes to 640 x 480,
    // 16 bit, fullscreen, with music.
    procedure.onInit = [](platform::DialogHandle& dialog) {
        dialog.checkButton(kIdMusic, true);
        dialog.checkRadioButton(kIdLow, kIdHigh, kIdLow);
        dialog.checkRadioButton(kId16Bit, kId32Bit, kId16Bit);
    };
    // Captures the caller's mask by reference, so the handler must not outlive this call. Cancel
    // leaves the mask as it was.
    procedure.onCommand = [&options](platform::DialogHandle& dialog, int command) {
        if (command == platform::kCommandOk) {
            for (const ControlBit& control : kControlBits) {
                if (dialog.isButtonChecked(control.id)) {
                    options |= control.bit;
                }
            }
            dialog.endDialog(platform::kCommandOk);
            return true;
        }
        if (command == platform::kCommandCancel) {
            dialog.endDialog(platform::kCommandCancel);
            return true;
        }
        return false;
    };

    const int result = platform::runModalDialog(setupDialogTemplate(), procedure);
    if (result == platform::kDialogUnavailable) {
        return SetupResult::Unavailable;
    }
    // Any result other than unavailable or cancel counts as OK.
    return result == platform::kCommandCancel ? SetupResult::Skip : SetupResult::Ok;
}
