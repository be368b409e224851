// Temporary probe (review): which toast markup WebDriver reads as text.
import { makeHome, sleep } from "./harness.mjs";
import { startApp, startProject } from "./ui_helpers.mjs";
import { By } from "selenium-webdriver";
const home = makeHome();
const app = await startApp(home);
try {
  await startProject(app, "Writer Mode");
  const variants = [
    "inline-block max-w-[220px] truncate align-bottom",
    "inline-block max-w-[220px] truncate",
    "inline-block max-w-[220px] overflow-hidden text-ellipsis align-bottom",
    "inline-block max-w-[220px] align-bottom",
    "inline-block max-w-[220px] overflow-clip text-ellipsis whitespace-nowrap align-bottom",
    "inline-block max-w-[60px] overflow-clip text-ellipsis whitespace-nowrap align-bottom",
  ];
  for (const [i, cls] of variants.entries()) {
    await app.execute(`const d=document.createElement('div'); d.id='v${i}'; d.className='fixed top-40 left-40 z-[70] flex items-center gap-3 rounded-lg bg-gray-800 px-4 py-2 text-sm text-white';
      d.innerHTML='<span class="whitespace-nowrap">Deleted “<span class="${cls}">Epilogue</span>”</span><button>Undo</button>'; document.body.appendChild(d);`);
    console.log(JSON.stringify(cls), JSON.stringify(await app.driver.findElement(By.id(`v${i}`)).getText()));
    await app.execute(`document.getElementById('v${i}').remove();`);
  }
  await app.execute(`const d=document.createElement('div'); d.id='w'; d.className='fixed top-40 left-40 z-[70] flex items-center gap-3 rounded-lg bg-gray-800 px-4 py-2 text-sm text-white';
      d.innerHTML='<span class="flex min-w-0 whitespace-nowrap"><span>Deleted “</span><span class="max-w-[220px] truncate">Epilogue</span><span>”</span></span><button>Undo</button>'; document.body.appendChild(d);`);
  await app.execute(`const d=document.createElement('div'); d.id='c'; d.className='fixed z-[70] flex items-center gap-3 rounded-lg bg-gray-800 px-4 py-2 text-sm text-white'; d.style.cssText='top:200px;left:300px';
      d.innerHTML='<span class="whitespace-nowrap">Deleted “<span style="display:inline-block;max-width:60px;overflow:clip;text-overflow:ellipsis;white-space:nowrap;vertical-align:bottom">Epilogue long label</span>”</span><button>Undo</button>'; document.body.appendChild(d);`);
  console.log("clip", JSON.stringify(await app.driver.findElement(By.id(`c`)).getText()));
  await app.screenshot("rws-clip").then(({file}) => console.log("shot", file));
  console.log("flex", JSON.stringify(await app.driver.findElement(By.id(`w`)).getText()));
} catch (e) { console.error("probe failed", e); }
finally { await app.stop(); }
process.exit(0);
