@ECHO OFF
REM A sample event batch file for PCBoard with TOLVADAR in C:\PCB.
REM The next event moves a day ahead first, at the minute this one began.
REM Run after the event's own work, 1440 would set it to the minute that
REM work ended, and the event would come later each day by as long as the
REM work took.
REM With no arguments TOLVADAR ends with status 1 or more, so ERRORLEVEL
REM is 0 after that run only if DOS could not load it and left ERRORLEVEL
REM as it was (MS-DOS's COMMAND.COM). FreeDOS's FreeCOM sets ERRORLEVEL 8
REM when it cannot load a program, the status TOLVADAR gives for too
REM little memory itself. Either way a refused load is never taken for a
REM move.
IF NOT EXIST C:\PCB\TOLVADAR.COM GOTO MISSING
C:\PCB\TOLVADAR.COM >NUL
IF NOT ERRORLEVEL 1 GOTO NOLOAD
C:\PCB\TOLVADAR.COM C:\PCB\PCBOARD.DAT 1440
IF ERRORLEVEL 8 GOTO MEMORY
IF ERRORLEVEL 6 GOTO KEPT
IF ERRORLEVEL 5 GOTO WRITE
IF ERRORLEVEL 1 GOTO KEPT
GOTO WORK
:MISSING
ECHO C:\PCB\TOLVADAR.COM is missing; the event was not moved.
GOTO WORK
:NOLOAD
ECHO DOS could not load C:\PCB\TOLVADAR.COM; the event was not moved.
GOTO WORK
:MEMORY
ECHO Too little memory for C:\PCB\TOLVADAR.COM; the event was not moved.
GOTO WORK
:WRITE
ECHO A write failed: PCBOARD.DAT holds the old event time or the new one.
GOTO WORK
:KEPT
ECHO TOLVADAR could not move the event; PCBOARD.DAT is as it was.
:WORK
REM Put the event's own commands here.
