"""busroute-serve's page in a real browser: Debian's chromium, headless, driven by
chromium-driver through python3-selenium, against the server on a free loopback port. A rider
types a name with a typo and no diacritics, chooses the suggestion with the arrow keys and
Enter, asks the journey, and sees the itinerary and the journey drawn on the map; a station
named with markup shows as text.

usage: serve_page_test.py BUSROUTE_SERVE WORK_DIR
"""
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_support as ss  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

binary, work = sys.argv[1:3]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
outbound = os.path.join(work, "outbound.txt")
back = os.path.join(work, "return.txt")
markup = "<script>window.injected=1</script><b>Bold</b>"
with open(outbound, "w", encoding="utf-8") as f:
    f.write("Tram 4\nNáměstí Republiky - Hlavní nádraží - Žižkov\n"
            "Bus 9\nŽižkov - %s - Letiště\n" % markup)
with open(back, "w", encoding="utf-8") as f:
    f.write("Tram 4\nŽižkov - Hlavní nádraží - Náměstí Republiky\n"
            "Bus 9\nLetiště - %s - Žižkov\n" % markup)
positions = os.path.join(work, "positions.txt")
with open(positions, "w", encoding="utf-8") as f:
    f.write("Náměstí Republiky\t50.088000\t14.428000\nHlavní nádraží\t50.083000\t14.435000\n"
            "Žižkov\t50.084000\t14.450000\n%s\t50.090000\t14.470000\nLetiště\t50.100000\t14.260000\n"
            % markup)

chromium = shutil.which("chromium")
driver_binary = shutil.which("chromedriver")
if chromium is None or driver_binary is None:
    print("chromium and chromium-driver are needed (tools/deps installs them)")
    sys.exit(1)

options = webdriver.ChromeOptions()
options.binary_location = chromium
for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=1200,900"]:
    options.add_argument(flag)
if os.geteuid() == 0:
    options.add_argument("--no-sandbox")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


server = ss.Server(binary, ["--positions", positions, outbound, back], work)
browser = None
try:
    browser = webdriver.Chrome(service=Service(driver_binary, log_output=os.path.join(
        work, "chromedriver.log")) if "log_output" in Service.__init__.__code__.co_varnames
        else Service(driver_binary, log_path=os.path.join(work, "chromedriver.log")),
        options=options)
    browser.set_page_load_timeout(20)
    wait = WebDriverWait(browser, 10)
    browser.get("http://127.0.0.1:%d/" % server.port)
    wait.until(lambda b: b.execute_script("return document.body.dataset.ready === 'true'"))

    source = browser.find_element(By.ID, "from")
    source.send_keys("namesti repulbiky")  # a typo, and no diacritics
    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#from-list li"))
    first = browser.find_elements(By.CSS_SELECTOR, "#from-list li")[0].text
    check(first == "Náměstí Republiky", "the suggestion: %r" % first)
    source.send_keys(Keys.ARROW_DOWN, Keys.ARROW_UP, Keys.ENTER)
    check(source.get_attribute("value") == "Náměstí Republiky", "Enter chose the suggestion")

    target = browser.find_element(By.ID, "to")
    target.send_keys("window.injected")
    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, "#to-list li"))
    shown = browser.find_elements(By.CSS_SELECTOR, "#to-list li")[0].text
    check(shown == markup, "markup shows as text in the suggestions: %r" % shown)
    target.send_keys(Keys.ENTER)
    target.send_keys(Keys.ENTER)  # the list is closed: Enter asks the journey
    wait.until(lambda b: b.find_elements(By.CSS_SELECTOR, ".journey li"))
    rides = [li.text for li in browser.find_elements(By.CSS_SELECTOR, ".journey li")]
    check(rides[:2] == ["Board Tram 4 at Náměstí Republiky, ride 2 stops to Žižkov",
                        "Change at Žižkov to Bus 9, ride 1 stop to " + markup],
          "the itinerary: %r" % rides)
    drawn = browser.find_elements(By.CSS_SELECTOR, "path.journey-ride")
    check(len(drawn) == 2, "the journey drawn a ride each: %d" % len(drawn))
    colours = {p.get_attribute("stroke") for p in drawn}
    check(len(colours) == 2, "a colour per ride: %r" % colours)
    check(browser.execute_script("return window.injected === undefined"), "no markup ran")
    check(not browser.find_elements(By.CSS_SELECTOR, "#journeys b, #search b"),
          "no markup became an element")

    # The swap button turns the question round.
    browser.find_element(By.ID, "swap").click()
    check(browser.find_element(By.ID, "from").get_attribute("value") == markup, "swapped")
finally:
    if browser is not None:
        browser.quit()
    status, took = server.stop()
    check(status == 0, "the server stopped with %d" % status)

print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
