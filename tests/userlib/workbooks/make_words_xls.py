#!/usr/bin/python3
# Writes words.xls, the binary Excel (BIFF8) workbook the reader tests open.
# Needs Debian's python3-xlwt; the file is committed, so the tests do not.
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
words = book.add_sheet("生活单词")
rows = [
    ("单词", "词性", "词义"),
    ("사과", "名", "苹果"),
    ("학교", "名", "学校"),
    ("가다", "动", "去"),
    ("", "", ""),            # a blank row inside the range stays
    ("예쁘다", "形", "漂亮"),
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value:
            words.write(r, c, value)
words.write(6, 0, 15)          # a whole number
words.write(6, 1, 3.25)        # a fraction
words.write(6, 2, True)        # a truth value
second = book.add_sheet("Sheet2")
second.write(0, 0, "두 번째")
book.add_sheet("空")
book.save("words.xls")
