// messages.h: the texts that the driver, the clock and the host file print
// after the banner, as printf formats, each written once; the DOS
// start-up's two refusals (no 386, too little memory) it leaves to the
// 8086 code that writes them before the tool runs, which keeps them as
// assembler data beside it (dos/start.cpp). Macros, so that
// each stays a literal that -Wformat checks against its arguments at every
// call; the DOS layer's test holds its own formatter against the C
// library's on these same formats.
#pragma once

// The report: the event line follows the first text as read, by its
// length, its CR LF included.
#define REPORT_EVENT_TIME "\nPCBoard Current Event Time: "
#define REPORT_CURRENT_TIME "Current Time: %s\n"
#define REPORT_NEXT_EVENT "Next Scheduled Event: %s\n"

// The failures, one a status. Those without a conversion go out as the
// argument of "%s", so a '%' in them would stay text.
#define MESSAGE_USAGE                                                          \
    "\nUsage: Tolvadar <pcboard.dat> <time>\n\n"                               \
    "   <pcboard.dat> Complete path and file name of your PCBoard.Dat\n\n"     \
    "   <time> Time in minutes until the next event\n\n"
#define MESSAGE_CANNOT_OPEN "\nUnable to Open %s\n" // path
#define MESSAGE_BAD_MINUTES "\nInvalid Minutes to Next Event Specified\n"
#define MESSAGE_NO_CLOCK "\nUnable to Read the Current Time\n"
#define MESSAGE_ENDS_EARLY "\n%s Ends Before Line %d\n"  // path, line
#define MESSAGE_TOO_LONG "\nLine %d of %s Is Too Long\n" // line, path
#define MESSAGE_NO_EVENT_TIME                                                  \
    "\nLine %d of %s Does Not End in an Event Time HH:MM\n" // line, path
#define MESSAGE_CANNOT_READ "\nUnable to Read %s\n"         // path
#define MESSAGE_REPORT_LOST "\nUnable to Write the Report\n"
// Where standard output is the file itself: no byte of the run's reaches it.
#define MESSAGE_NONE ""
#define MESSAGE_CANNOT_WRITE "\nUnable to Write %s\n" // path
