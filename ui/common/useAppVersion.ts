import { useEffect, useState } from "react";
import { getVersion } from "../host";

/** The running version: "" until the host answers, and for good when it cannot. Asked once per showing. */
export function useAppVersion(): string {
  const [version, setVersion] = useState("");
  useEffect(() => {
    let shown = true;
    getVersion().then(
      (answer) => {
        if (shown && typeof answer === "string") setVersion(answer);
      },
      () => {},
    );
    return () => {
      shown = false;
    };
  }, []);
  return version;
}
