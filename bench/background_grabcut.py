#!/usr/bin/python3
"""Plain rectangle GrabCut on the scenes of background_bench: a copy of at most 1024 px, the
rectangle 5 % inside the border, five iterations, the mask scaled back to full size.
Usage: background_grabcut.py DIR N   prints "I IoU seconds" per scene."""
import sys
import time

import cv2
import numpy as np

folder, count = sys.argv[1], int(sys.argv[2])
for index in range(count):
    scene = cv2.imread(f"{folder}/scene-{index}.jpg", cv2.IMREAD_COLOR)
    truth = cv2.imread(f"{folder}/alpha-{index}.png", cv2.IMREAD_GRAYSCALE) >= 128
    start = time.perf_counter()
    height, width = scene.shape[:2]
    scale = min(1.0, 1024.0 / max(width, height))
    small = cv2.resize(scene, (round(width * scale), round(height * scale)), interpolation=cv2.INTER_AREA)
    h, w = small.shape[:2]
    mask = np.zeros((h, w), np.uint8)
    background = np.zeros((1, 65), np.float64)
    foreground = np.zeros((1, 65), np.float64)
    rect = (round(w * 0.05), round(h * 0.05), round(w * 0.9), round(h * 0.9))
    cv2.grabCut(small, mask, rect, background, foreground, 5, cv2.GC_INIT_WITH_RECT)
    kept = np.where((mask == cv2.GC_FGD) | (mask == cv2.GC_PR_FGD), 255, 0).astype(np.uint8)
    kept = cv2.resize(kept, (width, height), interpolation=cv2.INTER_LINEAR) >= 128
    seconds = time.perf_counter() - start
    either = np.count_nonzero(kept | truth)
    iou = np.count_nonzero(kept & truth) / either if either else 0.0
    print(f"{index} {iou:.4f} {seconds:.3f}", flush=True)
