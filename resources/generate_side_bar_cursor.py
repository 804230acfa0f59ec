#!/usr/bin/env python3
"""Writes dxSideBarGroup.cur, the side bar's cursor over a group header: a pointing hand
(32 by 32, monochrome), drawn with the helpers of generate_control_resources.py."""
import os

from generate_control_resources import HERE, grid, outline, rect, write_cur


def hand():
    g = grid()
    rect(g, 11, 1, 14, 16)            # the pointing finger
    rect(g, 15, 10, 18, 16)           # the folded fingers
    rect(g, 19, 11, 22, 16)
    rect(g, 23, 12, 25, 17)
    rect(g, 7, 14, 10, 19)            # the thumb
    rect(g, 9, 16, 25, 25)            # the palm
    rect(g, 11, 26, 23, 29)           # the wrist
    outline(g)
    return g


if __name__ == '__main__':
    write_cur(os.path.join(HERE, 'dxSideBarGroup.cur'), hand(), (12, 1))
