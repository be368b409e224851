// The maker's web site, fixed at build time: the sign-up page and the dialog's links.

export const MAKER_SITE_URL = __SERVICE_HOSTS__.makerSite.replace(/\/+$/, "");
/** The site's domain name as the dialogs show it. */
export const MAKER_SITE_DOMAIN = new URL(MAKER_SITE_URL).host;
export const SIGNUP_URL = `${MAKER_SITE_URL}/signup`;

/**
 * Opens the sign-up page in the system browser through the opener service (loaded on
 * first use); outside the desktop shell, or when the opener fails, in a new window.
 */
export async function openSignUpPage(): Promise<void> {
  try {
    const { openUrl } = await import("../host/opener");
    await openUrl(SIGNUP_URL);
  } catch {
    try {
      window.open(SIGNUP_URL, "_blank", "noopener");
    } catch {
      // Nothing more to try; the page stays as it is.
    }
  }
}
