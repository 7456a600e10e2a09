#pragma once

// Which standard scripts a run sends: the telnet page's Mount, Unmount and
// Format for every ticked drive, and the DreamFlash installation's
// preparation of one drive.

#include <QString>
#include <QStringList>

namespace Scripts {

enum class Drive { UsbDisc, UsbPart1, Cf, Hdd };

struct DriveScripts {
    QString mount;
    QString unmount;
    QString format;
};

const DriveScripts &driveScripts(Drive drive);

// The telnet page's modes (TelnetMode); 3, the user scripts, runs none here.
enum TelnetAction { ActionMount = 0, ActionUnmount = 1, ActionFormat = 2 };

struct TickedDrives {
    bool usb = false;
    bool usbAsPart1 = false; // the USB stick's type: its first partition, not the disc
    bool cf = false;
    bool hdd = false;
};

// The scripts of the mode for the ticked drives, in the order USB, CF, HDD;
// none for a mode other than Mount, Unmount and Format.
QStringList telnetPageScripts(int telnetMode, const TickedDrives &drives);

} // namespace Scripts
