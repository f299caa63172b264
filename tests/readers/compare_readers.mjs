// Compares two database folders as other readers see them: every table file read by dbffile, and the CSV LibreOffice made of it, must be the same in both folders, value by value.
// Usage: node compare_readers.mjs FOLDER_A FOLDER_B CSV_A CSV_B (CSV_x holds NAME.csv for each table file NAME.dbf)
import { readdir, readFile } from 'node:fs/promises';
import { join, parse } from 'node:path';
import { readTable } from './read_dbf.mjs';

// The print tables: the program fills them only while it prints, so a database at rest has
// them empty. Every other table of the demo database has records.
const emptyAtRest = new Set(['FACTURA.DBF', 'SV_FACT.DBF', 'SV_NDS.DBF']);

const [dirA, dirB, csvA, csvB] = process.argv.slice(2);
const problems = [];
const show = v => JSON.stringify(v);

// A CSV text as rows of cells: quoted cells may hold separators, doubled quotes and line breaks.
function parseCsv(text) {
  const rows = [];
  let row = [], cell = '', quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { cell += '"'; ++i; }
      else if (c === '"') quoted = false;
      else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(cell); cell = ''; }
    else if (c === '\n' || c === '\r') {
      if (c === '\r' && text[i + 1] === '\n') ++i;
      row.push(cell); rows.push(row); row = []; cell = '';
    } else cell += c;
  }
  if (cell !== '' || row.length > 0) { row.push(cell); rows.push(row); }
  return rows;
}

// Differences of two tables of values, named by table, record (from 1) and field.
function compareRows(what, table, names, left, right) {
  if (left.length !== right.length)
    problems.push(`${what} ${table}: ${left.length} records in A, ${right.length} in B`);
  let shown = 0;
  for (let r = 0; r < Math.min(left.length, right.length) && shown < 20; ++r) {
    const width = Math.max(left[r].length, right[r].length);
    for (let f = 0; f < width && shown < 20; ++f) {
      if (show(left[r][f]) === show(right[r][f])) continue;
      problems.push(`${what} ${table} record ${r + 1} field ${names[f] ?? f + 1}: A ${show(left[r][f])}, B ${show(right[r][f])}`);
      ++shown;
    }
  }
}

const tablesOf = async dir => (await readdir(dir)).filter(n => /\.dbf$/i.test(n)).sort();
const tablesA = await tablesOf(dirA);
const tablesB = await tablesOf(dirB);
if (show(tablesA) !== show(tablesB)) problems.push(`table files differ: A ${show(tablesA)}, B ${show(tablesB)}`);
if (tablesA.length === 0) problems.push(`no table files in ${dirA}`);

for (const table of tablesA.filter(t => tablesB.includes(t))) {
  const a = await readTable(join(dirA, table));
  const b = await readTable(join(dirB, table));
  const names = a.fields.map(f => f.name);
  if (a.encoding !== b.encoding) problems.push(`dbffile ${table}: code page ${a.encoding} in A, ${b.encoding} in B`);
  if (show(a.fields) !== show(b.fields)) problems.push(`dbffile ${table}: fields ${show(a.fields)} in A, ${show(b.fields)} in B`);
  compareRows('dbffile', table, names, a.records, b.records);
  if (a.records.length === 0 && !emptyAtRest.has(table.toUpperCase()))
    problems.push(`dbffile ${table}: no records in the demo database`);

  const csvName = parse(table).name + '.csv';
  const sheets = [];
  for (const dir of [csvA, csvB]) {
    try {
      sheets.push(parseCsv(await readFile(join(dir, csvName), 'utf8')));
    } catch (e) {
      problems.push(`LibreOffice made no ${join(dir, csvName)}: ${e.message}`);
    }
  }
  if (sheets.length !== 2) continue;
  const [sheetA, sheetB] = sheets;
  if (sheetA.length === 0) { problems.push(`LibreOffice ${table}: empty CSV`); continue; }
  // LibreOffice heads each column with "NAME,TYPE,SIZE[,DECIMALS]": the names it decoded must
  // be dbffile's, or it read the file with another code page.
  const headNames = sheetA[0].map(h => h.split(',')[0]);
  if (show(headNames) !== show(names))
    problems.push(`LibreOffice ${table}: columns ${show(headNames)}, dbffile read the fields ${show(names)}`);
  if (show(sheetA[0]) !== show(sheetB[0]))
    problems.push(`LibreOffice ${table}: columns ${show(sheetA[0])} in A, ${show(sheetB[0])} in B`);
  compareRows('LibreOffice', table, headNames, sheetA.slice(1), sheetB.slice(1));
  if (sheetA.length - 1 !== a.records.length)
    problems.push(`LibreOffice ${table}: ${sheetA.length - 1} rows, dbffile read ${a.records.length} records`);
  console.log(`${table}: dbffile ${a.records.length} records (${a.encoding}), LibreOffice ${sheetA.length - 1} rows`);
}

if (problems.length > 0) {
  console.error(`FAIL: the folders read differently\n${problems.join('\n')}`);
  process.exit(1);
}
