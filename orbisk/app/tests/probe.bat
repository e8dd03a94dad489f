@echo off
echo %1>arg.txt
echo %ORB_X%>env.txt
