-- The seven tables shared by the console and the sales stations (PostgreSQL).
-- Text columns are VARCHAR(n) so that the ODBC driver reports real lengths.
CREATE TABLE t_studio (
    std        SMALLINT NOT NULL,
    layout     VARCHAR(255),
    gambar     BYTEA,
    jam1       VARCHAR(5),
    jam2       VARCHAR(5),
    jam3       VARCHAR(5),
    jam4       VARCHAR(5),
    jam5       VARCHAR(5),
    jam6       VARCHAR(5),
    jam7       VARCHAR(5),
    jam8       VARCHAR(5),
    showdate   TIMESTAMP,
    showtime   VARCHAR(5),
    nofilm     INTEGER,
    chg_dt     TIMESTAMP
);
CREATE TABLE t_seat (
    std        SMALLINT NOT NULL,
    idx        SMALLINT NOT NULL,
    x1         SMALLINT,
    y1         SMALLINT,
    x2         SMALLINT,
    y2         SMALLINT,
    nomor      VARCHAR(255),
    status     VARCHAR(1),
    chg_dt     TIMESTAMP
);
CREATE INDEX t_seat_std ON t_seat (std, idx);
CREATE TABLE t_film (
    std        SMALLINT NOT NULL,
    judul      VARCHAR(50),
    tiket      NUMERIC(15,2),
    dari_tgl   DATE,
    sampai_tgl DATE,
    status     SMALLINT,
    chg_dt     TIMESTAMP,
    nofilm     SMALLINT
);
CREATE INDEX t_film_std ON t_film (std, dari_tgl);
CREATE TABLE t_ref (
    sold_c     SMALLINT,
    chosed_c   SMALLINT,
    else_c     SMALLINT,
    max_chose  SMALLINT,
    lama       SMALLINT,
    buka       SMALLINT,
    tutup      SMALLINT,
    pc1        VARCHAR(15),
    pc2        VARCHAR(15),
    pc3        VARCHAR(15),
    pc4        VARCHAR(15),
    printer    SMALLINT,
    prt1       VARCHAR(255),
    prt2       VARCHAR(255),
    prt3       VARCHAR(255),
    prt4       VARCHAR(255),
    chg_dt     TIMESTAMP
);
CREATE TABLE t_user (
    uid        VARCHAR(10) NOT NULL,
    name       VARCHAR(50),
    passwd     VARCHAR(255),
    prive      VARCHAR(1),
    status     VARCHAR(1),
    logon      VARCHAR(1),
    ip         VARCHAR(15),
    chg_dt     TIMESTAMP,
    curtime    TIMESTAMP,
    std        SMALLINT,
    curstd     SMALLINT
);
CREATE INDEX t_user_uid ON t_user (uid);
CREATE TABLE t_transaksi (
    notiket    VARCHAR(30),
    std        SMALLINT,
    kursi      VARCHAR(255),
    urutan     SMALLINT,
    showtime   VARCHAR(5),
    operator   VARCHAR(10),
    pc         VARCHAR(15),
    noprt      SMALLINT,
    status     VARCHAR(10),
    chg_dt     TIMESTAMP,
    nofilm     SMALLINT
);
CREATE INDEX t_transaksi_std ON t_transaksi (std);
CREATE INDEX t_transaksi_nofilm ON t_transaksi (nofilm);
-- The reports: the tickets of a period by show, and of a theater's seats.
CREATE INDEX t_transaksi_sold ON t_transaksi (chg_dt, std, nofilm, showtime, kursi);
CREATE INDEX t_transaksi_seat ON t_transaksi (std, chg_dt, kursi);
CREATE TABLE t_jurtrn (
    std        SMALLINT,
    showtime   VARCHAR(5),
    tgl        DATE,
    nofilm     SMALLINT,
    tiket      SMALLINT,
    jumlah     NUMERIC(15,2),
    chg_dt     TIMESTAMP,
    uid        VARCHAR(10),
    totseat    SMALLINT,
    opr        VARCHAR(10)
);
CREATE INDEX t_jurtrn_nofilm ON t_jurtrn (nofilm);
-- The reports: the journal of a period.
CREATE INDEX t_jurtrn_tgl ON t_jurtrn (tgl);
