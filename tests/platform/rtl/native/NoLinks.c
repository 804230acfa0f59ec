/* Loaded before everything else in a test run (LD_PRELOAD), it stands in for a file system
 * without links, such as FAT: every hard link fails there as it does on one. */
#include <errno.h>

int link(const char* from, const char* to) {
  (void)from;
  (void)to;
  errno = EPERM;
  return -1;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  (void)fromFolder;
  (void)from;
  (void)toFolder;
  (void)to;
  (void)flags;
  errno = EPERM;
  return -1;
}
