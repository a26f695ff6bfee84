@ECHO OFF
REM A sample event batch file for PCBoard with TOLVADAR.
REM The event's own work comes first; then the next event moves a day ahead.
REM Put the event's own commands here.
TOLVADAR C:\PCB\PCBOARD.DAT 1440
IF ERRORLEVEL 1 GOTO FAILED
GOTO END
:FAILED
ECHO TOLVADAR could not move the event; PCBOARD.DAT is as it was.
:END
