// The worker's printer-data verbs (arguments after VERB ROOT).
#pragma once

// write-printer-data PRINTER NAME SIZE BYTE: one REG_BINARY value of SIZE bytes of BYTE.
int WritePrinterDataVerb(char** args);
// churn-printer-data PRINTER NAME SIZE: prints "churning", then writes values of 'A' and
// 'B' in turn until it is killed.
int ChurnPrinterDataVerb(char** args);
// read-printer-data PRINTER NAME: prints "SIZE BYTE" for a value of one byte repeated,
// "torn" for any other, or "error N".
int ReadPrinterDataVerb(char** args);
