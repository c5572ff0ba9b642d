-- Dictionary of the record table IBPLG, written into a new SQDB.DB.
-- KT: "nchar" marks a text column; every other kind is written unquoted.
-- LN: text length in characters; DPW: grid column width in characters.
CREATE TABLE AAATBN (CNT Integer, BID Integer, TBID Integer, SKB nchar(4), TNAM nchar(14), TYO nchar(40));
CREATE TABLE AAATST (CNT Integer, BID Integer, TBID Integer, CID Integer, CNAM nchar(14), KT nchar(10), LN Integer, DPW Integer, TYO nchar(40));
INSERT INTO AAATBN VALUES (1, 1, 1, 'TBL', 'IBPLG', '血圧記録テーブル');
INSERT INTO AAATST VALUES (1, 1, 1, 1, 'CNT', 'integer', NULL, 5, '記録番号');
INSERT INTO AAATST VALUES (2, 1, 1, 2, 'DT', 'nchar', 10, 10, '日付');
INSERT INTO AAATST VALUES (3, 1, 1, 3, 'KA1H', 'integer', NULL, 5, '朝1回目 最高');
INSERT INTO AAATST VALUES (4, 1, 1, 4, 'KA1L', 'integer', NULL, 4, '朝1回目 最低');
INSERT INTO AAATST VALUES (5, 1, 1, 5, 'KA1M', 'integer', NULL, 4, '朝1回目 脈数');
INSERT INTO AAATST VALUES (6, 1, 1, 6, 'KA2H', 'integer', NULL, 5, '朝2回目 最高');
INSERT INTO AAATST VALUES (7, 1, 1, 7, 'KA2L', 'integer', NULL, 4, '朝2回目 最低');
INSERT INTO AAATST VALUES (8, 1, 1, 8, 'KA2M', 'integer', NULL, 4, '朝2回目 脈数');
INSERT INTO AAATST VALUES (9, 1, 1, 9, 'KY1H', 'integer', NULL, 5, '夕1回目 最高');
INSERT INTO AAATST VALUES (10, 1, 1, 10, 'KY1L', 'integer', NULL, 4, '夕1回目 最低');
INSERT INTO AAATST VALUES (11, 1, 1, 11, 'KY1M', 'integer', NULL, 4, '夕1回目 脈数');
INSERT INTO AAATST VALUES (12, 1, 1, 12, 'KY2H', 'integer', NULL, 5, '夕2回目 最高');
INSERT INTO AAATST VALUES (13, 1, 1, 13, 'KY2L', 'integer', NULL, 4, '夕2回目 最低');
INSERT INTO AAATST VALUES (14, 1, 1, 14, 'KY2M', 'integer', NULL, 4, '夕2回目 脈数');
INSERT INTO AAATST VALUES (15, 1, 1, 15, 'TG', 'real', NULL, 5, '体重');
INSERT INTO AAATST VALUES (16, 1, 1, 16, 'SJ1', 'nchar', 2, 4, '症状1');
INSERT INTO AAATST VALUES (17, 1, 1, 17, 'SJ2', 'nchar', 2, 4, '症状2');
INSERT INTO AAATST VALUES (18, 1, 1, 18, 'SJ3', 'nchar', 2, 4, '症状3');
INSERT INTO AAATST VALUES (19, 1, 1, 19, 'FYA', 'nchar', 2, 4, '服薬 朝');
INSERT INTO AAATST VALUES (20, 1, 1, 20, 'FYH', 'nchar', 2, 4, '服薬 昼');
INSERT INTO AAATST VALUES (21, 1, 1, 21, 'FYY', 'nchar', 2, 4, '服薬 夜');
INSERT INTO AAATST VALUES (22, 1, 1, 22, 'MEM', 'nchar', 200, 40, 'メモ');
