// Closing descriptors off the program's own path. The last close of a file
// that a rename has replaced frees its blocks, which takes the file system
// about half a millisecond per few megabytes (longer where the disk is told
// of every freed block): the turn processor hands such descriptors here and a
// worker thread closes them while it goes on with the next file.
#pragma once

namespace platform {

// Hands `fd` to the worker (started on first use), which closes it. Nothing
// else may use the descriptor afterwards.
void CloseLater(int fd);

// Waits until every descriptor handed over is closed (before the program
// ends, so the run's end means its work is done). A program that ends without
// it loses nothing: the system closes what is still open.
void FinishLaterCloses();

}  // namespace platform
