SELECT u.ugyfel_nev, ifnull(u.mobil, '') FROM ugyfel u WHERE u.Ugyfel = ? AND u."Aktiv" IS 'I' ORDER BY 1 COLLATE HUNGARIAN;
CREATE TABLE proba ( proba AUTOINC, nev CHAR(20), ossz MONEY, jegyzet BLOB(10,1), PRIMARY KEY (proba));
INSERT OR REPLACE INTO proba VALUES (:id, 'a;b', 1.5); -- comment;
SELECT strftime('%Y', 'now'), group_concat(x) FROM t WHERE y LIKE '%a' GLOB 'x' LIMIT 1 OFFSET 2;
/* ; */ ALTER TABLE proba ADD x TIMESTAMP;
