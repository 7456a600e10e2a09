/*
 * Maps drives to the names of their standard scripts and picks the names a run needs. The names
 * must match the section names in the scripts file letter for letter, as they are used to look the
 * scripts up.
 */
#include "ScriptChoice.h"

namespace Scripts {

// The sets are static, so the returned reference stays valid. Both USB types share UNMOUNT USB and
// differ only in mounting and formatting.
const DriveScripts &driveScripts(Drive drive) {
    static const DriveScripts usbDisc{QStringLiteral("MOUNT USB DISC"),
                                      QStringLiteral("UNMOUNT USB"),
                                      QStringLiteral("FORMAT USB DISC")};
    static const DriveScripts usbPart1{QStringLiteral("MOUNT USB PART1"),
                                       QStringLiteral("UNMOUNT USB"),
                                       QStringLiteral("FORMAT USB PART1")};
    static const DriveScripts cf{QStringLiteral("MOUNT CF"), QStringLiteral("UNMOUNT CF"),
                                 QStringLiteral("FORMAT CF")};
    static const DriveScripts hdd{QStringLiteral("MOUNT HDD"), QStringLiteral("UNMOUNT HDD"),
                                  QStringLiteral("FORMAT HDD")};
    switch (drive) {
    case Drive::UsbDisc:
        return usbDisc;
    case Drive::UsbPart1:
        return usbPart1;
    case Drive::Cf:
        return cf;
    case Drive::Hdd:
        break;
    }
    // Hdd leaves the switch by break, so the function returns a set for any value.
    return hdd;
}

QStringList telnetPageScripts(int telnetMode, const TickedDrives &drives) {
    // The mode selects a member of DriveScripts once, and the same member is then read for each
    // ticked drive. Mode 2 with CF and HDD ticked gives FORMAT CF, FORMAT HDD.
    QString DriveScripts::*column = nullptr;
    if (telnetMode == ActionMount)
        column = &DriveScripts::mount;
    else if (telnetMode == ActionUnmount)
        column = &DriveScripts::unmount;
    else if (telnetMode == ActionFormat)
        column = &DriveScripts::format;
    else
        return {};
    QStringList names;
    if (drives.usb)
        names << driveScripts(drives.usbAsPart1 ? Drive::UsbPart1 : Drive::UsbDisc).*column;
    if (drives.cf)
        names << driveScripts(Drive::Cf).*column;
    if (drives.hdd)
        names << driveScripts(Drive::Hdd).*column;
    return names;
}

} // namespace Scripts
