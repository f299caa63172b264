// Reads a table file as another dBase reader (dbffile) sees it: its fields and each live record's values, texts decoded with the file's own code page; run alone it prints them as JSON lines.
// Usage: node read_dbf.mjs FILE
import { open } from 'node:fs/promises';
import { pathToFileURL } from 'node:url';
import { DBFFile } from 'dbffile';

// The code page of a file from its language-driver byte (header offset 29), as the program
// itself reads it: no byte given counts as cp866.
const codePages = { 0x00: 'cp866', 0x26: 'cp866', 0x65: 'cp866', 0x57: 'cp1251', 0xc9: 'cp1251' };

export async function readTable(file) {
  const handle = await open(file, 'r');
  const head = Buffer.alloc(32);
  await handle.read(head, 0, 32, 0);
  await handle.close();
  const encoding = codePages[head[29]];
  if (!encoding) throw new Error(`${file}: unknown language driver byte 0x${head[29].toString(16)}`);

  const dbf = await DBFFile.open(file, { encoding });
  const fields = dbf.fields.map(f => ({ name: f.name, type: f.type, size: f.size, decimals: f.decimalPlaces }));
  const records = [];
  for await (const record of dbf) {
    // Dates come as Date objects at midnight UTC: kept as the calendar day the file holds.
    records.push(fields.map(({ name }) => {
      const v = record[name];
      if (!(v instanceof Date)) return v;
      return isNaN(v) ? 'invalid date' : v.toISOString().slice(0, 10);
    }));
  }
  return { encoding, fields, records };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { encoding, fields, records } = await readTable(process.argv[2]);
  console.log(JSON.stringify({ encoding, fields }));
  for (const values of records) console.log(JSON.stringify(values));
}
