// clock.h: the DOS clock's reading, INT 21h 2Ch, as a time of day. DOS
// keeps local time and no time zone, so the reading is the local time.
#pragma once

// Writes the hour and minute of a 2Ch reading (hour_minute: CH, CL;
// second_hundredth: DH, DL) into *hour and *minute. Returns false, writing
// neither, for a reading that no day has: an hour above 23, a minute or
// second above 59, hundredths above 99. The call has no error flag, so
// such a reading is a clock driver's fault, which taken as it is would be
// folded into some other time of day (hour 25 into 01:00).
bool time_of_day_of_reading(unsigned short hour_minute,
                            unsigned short second_hundredth, int *hour,
                            int *minute);
