// A child for the pipe contract tests: copies its standard input to its standard output, each
// byte as it comes, and exits with the number of bytes copied (modulo 256).
#include <unistd.h>

int main() {
  char byte;
  int copied = 0;
  while (::read(0, &byte, 1) == 1) {
    if (::write(1, &byte, 1) != 1) return 255;
    ++copied;
  }
  return copied % 256;
}
